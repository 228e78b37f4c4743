#pragma once
// One model of the character: its renderers, shown or hidden together, and its PlayerAnimator.
// Hidden, the model's motion runs on (its animator is culled: states and times advance, no bone
// is posed), so it is in the current motion when it shows again.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <optional>
#include <vector>

namespace engine {
class Renderer;
}

namespace forcerun {

class PlayerAnimator;

class PlayerModel : public engine::Component {
public:
    PlayerAnimator* Animatable() const { return m_Animatable.Get(); }
    const std::vector<engine::Ref<engine::Renderer>>& Renderers() const { return m_Renderers; }

    /// Enables or disables every renderer of the model and culls its animator while hidden.
    void SetVisible(bool isVisible);

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    /// What the data leaves empty is gathered from this object and everything below it.
    void OnCreate() override;

private:
    std::vector<engine::Ref<engine::Renderer>> m_Renderers;
    engine::Ref<PlayerAnimator> m_Animatable;
    std::optional<bool> m_Shown;  // as the last SetVisible left it; nothing before the first
};

}  // namespace forcerun

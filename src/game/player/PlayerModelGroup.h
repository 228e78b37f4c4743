#pragma once
// The models of one force type, ordered by level: index 0 is level 1. At most one of them shows;
// every one of them receives every motion.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/player/PlayerAnimator.h"

#include <vector>

namespace forcerun {

class PlayerModel;

class PlayerModelGroup : public engine::Component {
public:
    const std::vector<engine::Ref<PlayerModel>>& Models() const { return m_Models; }

    /// Shows model `modelIndex` and hides the others; an index outside the models hides them all.
    void Visible(int modelIndex);
    void Invisible();
    /// SetState on every model's animator, hidden or not.
    void SetMotion(PlayerAnimator::State state, float duration);
    /// SetFloat on every model's animator, hidden or not.
    void SetParam(PlayerAnimator::FloatParam param, float value);

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    /// Left empty in the data, the models are those of the direct children, in child order.
    void OnCreate() override;

private:
    std::vector<engine::Ref<PlayerModel>> m_Models;
};

}  // namespace forcerun

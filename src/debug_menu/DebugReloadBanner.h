#pragma once
// A small banner over the top of the screen while an asset saved during play does not read:
// the file, line and column of the first such file, so the designer sees the slip without the
// log. It goes as soon as every file reads again.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/text/Text.h"

#include <cstdint>

namespace forcerun {

class DebugReloadBanner : public engine::Component {
public:
    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_Panel", m_Panel);
        v("m_Text", m_Text);
    }

    /// Whether the banner shows now.
    bool IsShown() const;

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    void Refresh();

    engine::Ref<engine::SceneObject> m_Panel;
    engine::Ref<engine::Text> m_Text;
    std::uint64_t m_Version = ~std::uint64_t{0};
};

}  // namespace forcerun

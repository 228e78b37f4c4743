#pragma once
// A menu switch: a label, a toggle widget and an image whose colour shows on or off, bound to
// a getter and a setter of a game flag.

#include "debug_menu/DebugBinding.h"
#include "debug_menu/IDebugValueUpdatable.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/text/Text.h"

#include <functional>
#include <string>

namespace forcerun {

class DebugToggle : public engine::Component, public IDebugValueUpdatable {
public:
    using Getter = std::function<bool()>;
    using Setter = std::function<void(bool)>;

    engine::Toggle* Toggle() const { return m_Toggle.Get(); }
    engine::Text* Label() const { return m_Text.Get(); }
    engine::Image* StateImage() const { return m_Image.Get(); }

    /// Label, getter and setter; listens to the toggle, then shows the game's value and passes
    /// it once to the setter (a forced update).
    void Init(const std::string& title, Getter getter, Setter setter);
    /// The toggle changed: the image takes the on or off colour, then the setter runs.
    void OnValueChanged(bool value);
    void UpdateValue(bool isForceUpdate = false) override;

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_Text", m_Text);
        v("m_Toggle", m_Toggle);
        v("m_Image", m_Image);
        v("m_OffColor", m_OffColor);
        v("m_OnColor", m_OnColor);
    }

protected:
    void OnDestroy() override;

private:
    engine::Ref<engine::Text> m_Text;
    engine::Ref<engine::Toggle> m_Toggle;
    engine::Ref<engine::Image> m_Image;
    /// Colours of the state image, channels 0..1.
    engine::Vec4 m_OffColor{1.0f};
    engine::Vec4 m_OnColor{1.0f};
    Getter m_Getter;
    Setter m_Setter;
    std::string m_Title;
    bool m_Listening = false;
    debug_menu_detail::BindingGuard m_Guard;
};

}  // namespace forcerun

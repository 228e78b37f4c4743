#pragma once
// A menu button: a label and a callback, bound to one button widget of its template.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/text/Text.h"

#include <functional>
#include <string>

namespace forcerun {

class DebugButton : public engine::Component {
public:
    using Callback = std::function<void()>;

    engine::Button* Button() const { return m_Button.Get(); }
    engine::Text* Label() const { return m_Text.Get(); }

    /// Sets the label and the callback and listens to the button's clicks.
    void Init(const std::string& title, Callback onClick = {});
    /// Runs the callback when there is one.
    void OnClick();

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_Text", m_Text);
        v("m_Button", m_Button);
    }

protected:
    void OnDestroy() override;

private:
    engine::Ref<engine::Text> m_Text;
    engine::Ref<engine::Button> m_Button;
    Callback m_OnClick;
    bool m_Listening = false;
};

}  // namespace forcerun

#pragma once
// A menu entry for a text value: a label with the title and an entry field bound to a getter
// and a setter of a string. The setter runs when an edit ends; while the field is being typed
// in, the getter does not overwrite it.

#include "debug_menu/DebugBinding.h"
#include "debug_menu/IDebugValueUpdatable.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/InputField.h"
#include "engine/ui/text/Text.h"

#include <functional>
#include <string>

namespace forcerun {

class DebugTextField : public engine::Component, public IDebugValueUpdatable {
public:
    using Getter = std::function<std::string()>;
    using Setter = std::function<void(std::string)>;

    engine::InputField* InputField() const { return m_InputField.Get(); }
    engine::Text* Label() const { return m_Text.Get(); }

    void Init(const std::string& title, Getter getter, Setter setter);
    void UpdateValue(bool isForceUpdate = false) override;
    void OnEndEdit(const std::string& text);

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_Text", m_Text);
        v("m_InputField", m_InputField);
    }

protected:
    void OnDestroy() override;

private:
    engine::Ref<engine::Text> m_Text;
    engine::Ref<engine::InputField> m_InputField;
    std::string m_Title;
    Getter m_Getter;
    Setter m_Setter;
    bool m_Listening = false;
    debug_menu_detail::BindingGuard m_Guard;
};

}  // namespace forcerun

#include "debug_menu/DebugTextField.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT_AS(forcerun::DebugTextField, "DebugTextField")

namespace forcerun {

void DebugTextField::Init(const std::string& title, Getter getter, Setter setter) {
    m_Title = title;
    m_Getter = std::move(getter);
    m_Setter = std::move(setter);
    if (engine::Text* text = m_Text.Get())
        text->SetText(title);
    if (engine::InputField* field = m_InputField.Get(); field != nullptr && !m_Listening) {
        field->OnEndEdit().Add(this, &DebugTextField::OnEndEdit);
        m_Listening = true;
    }
    UpdateValue(true);
}

void DebugTextField::UpdateValue(bool isForceUpdate) {
    engine::InputField* field = m_InputField.Get();
    if (field == nullptr || !m_Getter || (field->IsFocused() && !isForceUpdate))
        return;
    const auto got = m_Guard.Get(m_Getter, m_Title);
    if (got && *got != field->GetText())
        field->SetTextWithoutNotify(*got);
}

void DebugTextField::OnEndEdit(const std::string& text) {
    if (m_Setter)
        m_Guard.Set(m_Setter, text, m_Title);
    UpdateValue(true);
}

void DebugTextField::OnDestroy() {
    if (m_Listening) {
        if (engine::InputField* field = m_InputField.Get())
            field->OnEndEdit().Remove(this, &DebugTextField::OnEndEdit);
        m_Listening = false;
    }
}

}  // namespace forcerun

/*
 * Connects a title and a callback to a button widget. Init subscribes OnClick, which forwards to
 * the stored callback, and OnDestroy takes the subscription back.
 */
#include "debug_menu/DebugButton.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT_AS(forcerun::DebugButton, "DebugButton")

namespace forcerun {

void DebugButton::Init(const std::string& title, Callback onClick) {
    if (engine::Text* text = m_Text.Get())
        text->SetText(title);
    // A repeated Init swaps the callback without subscribing again, as OnClick reads the member at
    // click time.
    m_OnClick = std::move(onClick);
    engine::Button* button = m_Button.Get();
    if (button == nullptr) {
        engine::Log::Error("DebugButton '{}' has no m_Button: set it in its template", GetSceneObject().Path());
        return;
    }
    // Init twice must not click twice.
    if (!m_Listening) {
        button->OnClick().Add(this, &DebugButton::OnClick);
        m_Listening = true;
    }
}

void DebugButton::OnClick() {
    if (m_OnClick)
        m_OnClick();
}

void DebugButton::OnDestroy() {
    if (m_Listening) {
        // The subscription names this object, so it must go before the component does; the button
        // may already be gone.
        if (engine::Button* button = m_Button.Get())
            button->OnClick().Remove(this, &DebugButton::OnClick);
        m_Listening = false;
    }
}

}  // namespace forcerun

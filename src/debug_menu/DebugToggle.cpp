/*
 * Keeps a toggle widget and a game flag in step through a getter and a setter. UpdateValue reads
 * the flag and, if the widget differs, sets the widget, whose change event runs OnValueChanged to
 * colour the image and call the setter. Init stores both callbacks before it subscribes and forces
 * the first update, so the handler finds them in place.
 */
#include "debug_menu/DebugToggle.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER_COMPONENT_AS(forcerun::DebugToggle, "DebugToggle")

namespace forcerun {

namespace {

std::uint8_t Channel(float c) {
    // Clamping first keeps the result within 0..255 for the cast; 0.5 scales to 127.5 and rounds
    // to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}

engine::Rgba32 ToRgba32(const engine::Vec4& c) {
    return engine::Rgba32{Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

}  // namespace

void DebugToggle::Init(const std::string& title, Getter getter, Setter setter) {
    m_Title = title;
    if (engine::Text* text = m_Text.Get())
        text->SetText(title);
    m_Getter = std::move(getter);
    m_Setter = std::move(setter);
    engine::Toggle* toggle = m_Toggle.Get();
    if (toggle == nullptr) {
        engine::Log::Error("DebugToggle '{}' has no m_Toggle: set it in its template", GetSceneObject().Path());
        return;
    }
    // Init may run again with new callbacks; a second subscription would call the setter twice per
    // change.
    if (!m_Listening) {
        toggle->OnValueChanged().Add(this, &DebugToggle::OnValueChanged);
        m_Listening = true;
    }
    UpdateValue(true);
}

void DebugToggle::OnValueChanged(bool value) {
    if (engine::Image* image = m_Image.Get())
        image->SetColor(ToRgba32(value ? m_OnColor : m_OffColor));
    if (m_Setter)
        m_Guard.Set(m_Setter, value, m_Title);
}

void DebugToggle::UpdateValue(bool isForceUpdate) {
    engine::Toggle* toggle = m_Toggle.Get();
    if (toggle == nullptr)
        return;
    // Without a getter the widget's own state is wanted, so just a forced update has an effect.
    bool wanted = toggle->IsOn();
    if (m_Getter) {
        // A getter that failed leaves the toggle as it is.
        const auto got = m_Guard.Get(m_Getter, m_Title);
        if (!got)
            return;
        wanted = *got;
    }
    if (toggle->IsOn() != wanted)
        toggle->SetIsOn(wanted);  // raises OnValueChanged, and with it the setter
    else if (isForceUpdate)
        OnValueChanged(wanted);
}

void DebugToggle::OnDestroy() {
    if (m_Listening) {
        if (engine::Toggle* toggle = m_Toggle.Get())
            toggle->OnValueChanged().Remove(this, &DebugToggle::OnValueChanged);
        m_Listening = false;
    }
}

}  // namespace forcerun

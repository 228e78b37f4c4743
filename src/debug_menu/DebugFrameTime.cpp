/*
 * Adds up unscaled frame times and counts frames until kWindow is reached, then writes one
 * averaged line and starts a new window.
 */
#include "debug_menu/DebugFrameTime.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

#include <fmt/format.h>

ENGINE_REGISTER_COMPONENT_AS(forcerun::DebugFrameTime, "DebugFrameTime")

namespace forcerun {

void DebugFrameTime::OnEnable() {
    m_Seconds = 0.0f;
    m_Frames = 0;
    if (engine::Text* text = m_Text.Get())
        text->SetText("-- ms");
}

void DebugFrameTime::OnUpdate() {
    // Unscaled: the time scale slider must not change what a frame costs.
    m_Seconds += engine::Time::UnscaledDeltaTime();
    ++m_Frames;
    if (m_Seconds < kWindow)
        return;
    // m_Frames is at least 1 here. For example, 30 frames over 0.5 s give 500 / 30, shown as "16.7
    // ms  60 fps".
    const float ms = m_Seconds * 1000.0f / static_cast<float>(m_Frames);
    if (engine::Text* text = m_Text.Get())
        text->SetText(fmt::format("{:.1f} ms  {:.0f} fps", ms, ms > 0.0f ? 1000.0f / ms : 0.0f));
    m_Seconds = 0.0f;
    m_Frames = 0;
}

}  // namespace forcerun

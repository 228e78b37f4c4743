#include "game/camera/StageBackgroundColorChanger.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cstdint>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(StageBackgroundColorChanger)

namespace {

// Truncated, not rounded: a fade's channels step as start + (target − start) × t cut to an integer.
std::uint8_t Lerp(std::uint8_t start, std::uint8_t target, float t) {
    const float value =
        static_cast<float>(start) + (static_cast<float>(target) - static_cast<float>(start)) * t;
    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
}

}  // namespace

void StageBackgroundColorChanger::SetReceivers(CameraBackgroundColorChanger* camera,
                                               CourseBackgroundColorChanger* course,
                                               BackgroundColorChanger* background) {
    m_CameraColorChanger = camera;
    m_CourseColorChanger = course;
    m_BackgroundColorChanger = background;
}

void StageBackgroundColorChanger::SetColor(engine::Rgba32 color) {
    m_Color = color;
    // A stage may leave a receiver out (no background models, say); the others still follow.
    if (auto* camera = m_CameraColorChanger.Get())
        camera->SetColor(color);
    if (auto* course = m_CourseColorChanger.Get())
        course->SetColor(color);
    if (auto* background = m_BackgroundColorChanger.Get())
        background->SetColor(color);
}

void StageBackgroundColorChanger::SetColor(engine::Rgba32 color, float duration) {
    m_StartColor = m_Color;
    m_TargetColor = color;
    m_ElapsedTime = 0.0f;
    m_Duration = duration;
    m_IsChangingColor = true;
}

void StageBackgroundColorChanger::OnUpdate() {
    if (!m_IsChangingColor)
        return;
    m_ElapsedTime += engine::Time::DeltaTime();
    // `!(m_Duration > 0)` also catches a NaN duration, which would otherwise never end the fade.
    const float t = !(m_Duration > 0.0f) ? 1.0f : std::clamp(m_ElapsedTime / m_Duration, 0.0f, 1.0f);
    SetColor(
        engine::Rgba32{Lerp(m_StartColor.r, m_TargetColor.r, t), Lerp(m_StartColor.g, m_TargetColor.g, t),
                       Lerp(m_StartColor.b, m_TargetColor.b, t), Lerp(m_StartColor.a, m_TargetColor.a, t)});
    if (t >= 1.0f)
        m_IsChangingColor = false;
}

}  // namespace forcerun

#include "services/FadeManager.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(FadeManager)

void FadeManager::OnCreate() {
    SingletonComponent<FadeManager>::OnCreate();
    // Registered at creation rather than on first activation: the machine binds a state's
    // function when it enters the state, so a fade asked for before the object was ever active
    // would otherwise stay in Fading for good.
    m_StateManager.AddState(static_cast<int>(State::Fading), [this] { return Fading(); });
}

void FadeManager::OnUpdate() {
    m_StateManager.Update();
}

void FadeManager::StartFade(float targetProgress) {
    m_Elapsed = 0.0f;
    m_startProgress = m_Progress;
    m_targetProgress = targetProgress;
    m_Duration = std::abs(m_Progress - targetProgress) * FULL_FADE_DURATION;
    if (m_Duration <= 0.0f)
        m_Progress = targetProgress;
    m_StateManager.SetCurrState(static_cast<int>(targetProgress != m_Progress ? State::Fading : State::None));
}

int FadeManager::Fading() {
    if (m_Duration <= m_Elapsed) {
        m_Progress = m_targetProgress;
        return static_cast<int>(State::None);
    }
    m_Elapsed += engine::Time::DeltaTime();
    // The blend factor is clamped too, so a last frame that runs past the end does not
    // overshoot a target between 0 and 1.
    const float t = std::clamp(m_Elapsed / m_Duration, 0.0f, 1.0f);
    m_Progress = std::clamp(m_startProgress + (m_targetProgress - m_startProgress) * t, 0.0f, 1.0f);
    return static_cast<int>(State::Fading);
}

}  // namespace forcerun

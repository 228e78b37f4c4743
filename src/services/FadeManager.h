#pragma once
// The one screen-fade progress of the scene: 1 is a fully covered screen, 0 a clear one. A fade
// moves it linearly towards a target, a full cover-to-clear in FULL_FADE_DURATION seconds of game
// time and shorter distances in proportion. ScreenFadeUI draws it.

#include "foundation/SingletonComponent.h"
#include "foundation/StateManager.h"

namespace forcerun {

class FadeManager : public SingletonComponent<FadeManager> {
public:
    enum class State { None = 0, Fading = 1 };

    static constexpr float FULL_FADE_DURATION = 0.25f;

    /// Fades from the current progress to `targetProgress`; a fade already running is replaced
    /// by this one, from where it got to.
    void StartFade(float targetProgress);
    /// The state function of Fading.
    int Fading();

    float Progress() const { return m_Progress; }
    bool IsFading() const { return m_StateManager.CurrState() == static_cast<int>(State::Fading); }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    StateManager<int> m_StateManager;
    // The game starts behind a covered screen.
    float m_Progress = 1.0f;
    float m_startProgress = 1.0f;
    float m_targetProgress = 1.0f;
    float m_Duration = 0.0f;
    float m_Elapsed = 0.0f;
};

}  // namespace forcerun

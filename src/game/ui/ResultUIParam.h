#pragma once
// Designer values of the result screen (assets/params/ResultUIParam.json).

#include "engine/core/ParamAsset.h"
#include "engine/core/Reflection.h"

namespace forcerun {

class ResultUIParam : public engine::ParamAsset {
public:
    static constexpr float DEFAULT_FADE_DURATION = 1.0f;
    static constexpr float DEFAULT_WAIT_BUTTON_DISPLAY_DURATION = 1.0f;

    /// Seconds the result screen takes to fade in.
    float FadeDuration() const { return m_FadeDuration; }
    void SetFadeDuration(float seconds) { m_FadeDuration = seconds; }
    /// Seconds from the end of the fade-in to the next button showing; 0: at once.
    float WaitButtonDisplayDuration() const { return m_WaitButtonDisplayDuration; }
    void SetWaitButtonDisplayDuration(float seconds) { m_WaitButtonDisplayDuration = seconds; }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::ParamAsset::VisitFields(v);
        v("m_FadeDuration", m_FadeDuration);
        v("m_WaitButtonDisplayDuration", m_WaitButtonDisplayDuration);
    }

private:
    float m_FadeDuration = DEFAULT_FADE_DURATION;
    float m_WaitButtonDisplayDuration = DEFAULT_WAIT_BUTTON_DISPLAY_DURATION;
};

}  // namespace forcerun

#pragma once
// Designer values of the result screen (assets/params/ResultUIParam.json).

#include "engine/core/ParamAsset.h"
#include "engine/core/Reflection.h"

namespace forcerun {

class ResultUIParam : public engine::ParamAsset {
public:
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
    float m_FadeDuration = 1.0f;
    float m_WaitButtonDisplayDuration = 1.0f;
};

}  // namespace forcerun

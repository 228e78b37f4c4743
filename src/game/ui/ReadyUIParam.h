#pragma once
// Designer values of the ready screen (assets/params/ReadyUIParam.json).

#include "engine/core/ParamAsset.h"
#include "engine/core/Reflection.h"

namespace forcerun {

class ReadyUIParam : public engine::ParamAsset {
public:
    static constexpr float DEFAULT_FADE_DURATION = 1.0f;

    /// Seconds the ready screen takes to fade away after the start tap.
    float FadeDuration() const { return m_FadeDuration; }
    void SetFadeDuration(float seconds) { m_FadeDuration = seconds; }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::ParamAsset::VisitFields(v);
        v("m_FadeDuration", m_FadeDuration);
    }

private:
    float m_FadeDuration = DEFAULT_FADE_DURATION;
};

}  // namespace forcerun

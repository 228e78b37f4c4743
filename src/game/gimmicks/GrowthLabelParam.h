#pragma once
// The colours the course's labels tell a gain or a loss by: doorway labels, item marks and the
// pop-up numbers over the runner read them from here, so a designer retunes them in one file.

#include "engine/core/Math.h"
#include "engine/core/ParamAsset.h"
#include "game/player/GrowthEffect.h"

namespace forcerun {

class GrowthLabelParam : public engine::ParamAsset {
public:
    /// The colour of a verdict: a gain, a loss, or no change at all.
    engine::Rgba32 ColorOf(GrowthVerdict verdict) const {
        switch (verdict) {
            case GrowthVerdict::Helps:
                return m_HelpColor;
            case GrowthVerdict::Hurts:
                return m_HurtColor;
            case GrowthVerdict::None:
            default:
                return m_NeutralColor;
        }
    }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::ParamAsset::VisitFields(v);
        v("m_HelpColor", m_HelpColor);
        v("m_HurtColor", m_HurtColor);
        v("m_NeutralColor", m_NeutralColor);
    }

private:
    engine::Rgba32 m_HelpColor{70, 225, 90, 255};
    engine::Rgba32 m_HurtColor{255, 70, 70, 255};
    engine::Rgba32 m_NeutralColor{235, 235, 240, 255};
};

}  // namespace forcerun

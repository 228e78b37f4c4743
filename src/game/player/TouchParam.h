#pragma once
// Gesture thresholds of the touch controller (assets/params/TouchParam.json): reference units (a
// screen is 720 wide, see engine::Input::ToReferenceUnits) and seconds.

#include "engine/core/Math.h"
#include "engine/core/ParamAsset.h"

namespace forcerun {

class TouchParam : public engine::ParamAsset {
public:
    /// Longest held time for which a release can still be a flick.
    float FlickMaxTime() const { return m_FlickMaxTime; }
    /// Per-axis distance from start to release; either axis reaching it makes a flick.
    const engine::Vec2& FlickMinRange() const { return m_FlickMinRange; }
    /// Per-axis drag distance; either axis reaching it makes a swipe.
    const engine::Vec2& SwipeMinRange() const { return m_SwipeMinRange; }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::ParamAsset::VisitFields(v);
        v("m_FlickMaxTime", m_FlickMaxTime);
        v("m_FlickMinRange", m_FlickMinRange);
        v("m_SwipeMinRange", m_SwipeMinRange);
    }

private:
    float m_FlickMaxTime = 0.3f;
    engine::Vec2 m_FlickMinRange{30.0f, 30.0f};
    engine::Vec2 m_SwipeMinRange{50.0f, 50.0f};
};

}  // namespace forcerun

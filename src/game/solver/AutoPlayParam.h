#pragma once
// What the stage solver and the autoplay bot assume of a player's finger
// (assets/params/AutoPlayParam.json).

#include "engine/core/LazyAsset.h"
#include "engine/core/ParamAsset.h"
#include "engine/core/Template.h"

namespace forcerun {

class AutoPlayParam : public engine::ParamAsset {
public:
    /// Fastest steady sideways drag, in touch reference units a second (the screen is 720 wide).
    /// 1120 a second is a brisk steering sweep, about one and a half screen widths a second, short
    /// of a scrolling fling. With the shipped 56 units per world unit it moves the runner 20
    /// units a second, across the whole 8.5-unit road in under half a second.
    float DragSpeed() const { return m_DragSpeed; }
    void SetDragSpeed(float unitsPerSecond) { m_DragSpeed = unitsPerSecond; }
    /// World units a plan keeps inside the edge of a stretch where it must (or must not) touch
    /// something: room for the frame the steering lags behind the finger.
    float AimMargin() const { return m_AimMargin; }
    void SetAimMargin(float units) { m_AimMargin = units; }
    /// Seconds the bot looks at a button that has come up before it taps it, as a person would
    /// (and so a screen's picture can be taken before it goes).
    float TapDelay() const { return m_TapDelay; }
    void SetTapDelay(float seconds) { m_TapDelay = seconds; }
    /// The runner, for the size of its body (its capsule collider).
    const engine::LazyAsset<engine::Template>& PlayerTemplate() const { return m_PlayerTemplate; }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::ParamAsset::VisitFields(v);
        v("m_DragSpeed", m_DragSpeed);
        v("m_AimMargin", m_AimMargin);
        v("m_TapDelay", m_TapDelay);
        v("m_PlayerTemplate", m_PlayerTemplate);
    }

private:
    float m_DragSpeed = 1120.0f;
    float m_AimMargin = 0.25f;
    float m_TapDelay = 0.5f;
    engine::LazyAsset<engine::Template> m_PlayerTemplate;
};

}  // namespace forcerun

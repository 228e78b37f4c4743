#pragma once
// Designer values of the goal fight's panel (assets/params/GoalFightUIParam.json): the two
// levels face to face and the boss's health bar.

#include "engine/core/Math.h"
#include "engine/core/ParamAsset.h"
#include "engine/core/Reflection.h"

namespace forcerun {

class GoalFightUIParam : public engine::ParamAsset {
public:
    /// Seconds the panel takes to appear when the character reaches the goal.
    float FadeDuration() const { return m_FadeDuration; }
    /// Share of the bar drained a second as a hit takes its part off.
    float DrainSpeed() const { return m_DrainSpeed; }
    /// The health bar's size in reference units (the screen is 720 wide).
    engine::Vec2 BarSize() const { return m_BarSize; }
    engine::Rgba32 BarColor() const { return m_BarColor; }
    /// The character's level: in this colour when it is enough to win, else in the other.
    engine::Rgba32 EnoughColor() const { return m_EnoughColor; }
    engine::Rgba32 ShortColor() const { return m_ShortColor; }
    /// The boss's level (the one the goal needs).
    engine::Rgba32 BossColor() const { return m_BossColor; }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::ParamAsset::VisitFields(v);
        v("m_FadeDuration", m_FadeDuration);
        v("m_DrainSpeed", m_DrainSpeed);
        v("m_BarSize", m_BarSize);
        v("m_BarColor", m_BarColor);
        v("m_EnoughColor", m_EnoughColor);
        v("m_ShortColor", m_ShortColor);
        v("m_BossColor", m_BossColor);
    }

private:
    float m_FadeDuration = 0.25f;
    float m_DrainSpeed = 2.0f;
    engine::Vec2 m_BarSize{500.0f, 28.0f};
    engine::Rgba32 m_BarColor{235, 60, 70, 255};
    engine::Rgba32 m_EnoughColor{120, 240, 120, 255};
    engine::Rgba32 m_ShortColor{255, 120, 100, 255};
    engine::Rgba32 m_BossColor{255, 214, 64, 255};
};

}  // namespace forcerun

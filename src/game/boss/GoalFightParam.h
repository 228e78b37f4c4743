#pragma once
// Designer values of how the goal fight lands (assets/params/GoalFightParam.json), shared by both
// fighters: how far the loser is thrown back as it falls, how close the winner may run on to it,
// and the effect of the boss's blow. The fight's script and timing are the fighters' own.

#include "engine/core/ParamAsset.h"
#include "engine/core/Reflection.h"
#include "services/EffectParam.h"

namespace forcerun {

class GoalFightParam : public engine::ParamAsset {
public:
    /// World units the loser slides away from the winner as it falls.
    float KnockBackDistance() const { return m_KnockBackDistance; }
    /// Seconds of that slide, counted from the start of the fall; it never outlasts the fall.
    float KnockBackDuration() const { return m_KnockBackDuration; }
    /// World units left between the two fighters' colliders when the winner runs on.
    float StandOffGap() const { return m_StandOffGap; }
    /// The effect where the boss's kick lands, at this height above the character's feet.
    EffectParam::EffectType BossHitEffect() const { return m_BossHitEffect; }
    float BossHitHeight() const { return m_BossHitHeight; }

    void SetKnockBackDistance(float units) { m_KnockBackDistance = units; }
    void SetStandOffGap(float units) { m_StandOffGap = units; }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::ParamAsset::VisitFields(v);
        v("m_KnockBackDistance", m_KnockBackDistance);
        v("m_KnockBackDuration", m_KnockBackDuration);
        v("m_StandOffGap", m_StandOffGap);
        v("m_BossHitEffect", m_BossHitEffect);
        v("m_BossHitHeight", m_BossHitHeight);
    }

private:
    float m_KnockBackDistance = 2.5f;
    float m_KnockBackDuration = 0.3f;
    float m_StandOffGap = 0.3f;
    EffectParam::EffectType m_BossHitEffect = EffectParam::EffectType::AttackSmash;
    float m_BossHitHeight = 1.2f;
};

}  // namespace forcerun

#pragma once
// One pooled effect: placed and started by its manager, timed, and handed back to the pool
// (deactivated) when its timer runs out or its particles report that they have stopped.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "services/EffectParam.h"

namespace forcerun {

class EffectManager;

class Effect : public engine::Component, public engine::IParticleSystemStopped {
public:
    /// Records type and manager, moves to `position` (world), activates the object (which starts
    /// its particles) and restarts the timer. `lifeTime` ≤ 0: no timer, the particles end it.
    void Init(EffectParam::EffectType effectType, EffectManager* effectManager, const engine::Vec3& position,
              float lifeTime = 0.0f);
    /// Stops emitting on this object and below; `isClear` also removes the live particles.
    void Stop(bool isClear = false);
    /// Deactivates the object: the effect is free for the next request of its type.
    void Dead();

    EffectParam::EffectType GetEffectType() const { return m_EffectType; }
    EffectManager* GetEffectManager() const { return m_EffectManager.Get(); }
    engine::ParticleSystem* GetParticleSystem() const { return m_ParticleSystem.Get(); }
    /// Seconds since it was last played, counted only while it has a timer.
    float ElapsedTime() const { return m_ElapsedTime; }
    float LifeTime() const { return m_LifeTime; }
    /// Free for reuse: its own object is inactive (an effect hidden by an inactive parent is not).
    bool IsUnused() const;
    /// Init has run at least once (an effect made ahead of use has not).
    bool HasPlayed() const { return m_HasPlayed; }

    void OnParticleSystemStopped() override;

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    EffectParam::EffectType m_EffectType = EffectParam::EffectType::None;
    engine::Ref<EffectManager> m_EffectManager;
    engine::Ref<engine::ParticleSystem> m_ParticleSystem;
    float m_ElapsedTime = 0.0f;
    float m_LifeTime = 0.0f;
    bool m_HasPlayed = false;
};

}  // namespace forcerun

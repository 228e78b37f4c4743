/*
 * Runs one effect from activation to deactivation, the state its manager reads as free for reuse.
 * Init sets the timer and switches the object on; after that either OnUpdate, when the lifetime is
 * positive, or the particle system's stop callback ends it through Dead. Destroying the object
 * instead takes it out of the manager's pool.
 */
#include "services/Effect.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "services/EffectManager.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(Effect)

void Effect::OnCreate() {
    // The pool decides when an effect is over: the particles only say that they have stopped,
    // instead of disabling or destroying anything themselves.
    if (auto* particles = GetComponent<engine::ParticleSystem>()) {
        m_ParticleSystem.Reset(particles);
        particles->SetStopAction(engine::ParticleSystem::StopAction::Callback);
    }
}

void Effect::Init(EffectParam::EffectType effectType, EffectManager* effectManager, const engine::Vec3& position,
                  float lifeTime) {
    m_EffectType = effectType;
    m_EffectManager.Reset(effectManager);
    GetTransform().SetPosition(position);
    m_LifeTime = lifeTime;
    m_ElapsedTime = 0.0f;
    m_HasPlayed = true;
    // Activation comes last, so whatever it starts already sees the new position, lifetime and
    // zeroed timer.
    GetSceneObject().SetActive(true);
}

void Effect::Stop(bool isClear) {
    if (engine::ParticleSystem* particles = m_ParticleSystem.Get()) {
        particles->Stop(true, isClear ? engine::ParticleSystem::StopBehavior::StopEmittingAndClear
                                      : engine::ParticleSystem::StopBehavior::StopEmitting);
    }
}

void Effect::Dead() {
    GetSceneObject().SetActive(false);
}

bool Effect::IsUnused() const {
    return !GetSceneObject().ActiveSelf();
}

void Effect::OnUpdate() {
    if (m_LifeTime <= 0.0f)
        return;
    m_ElapsedTime += engine::Time::DeltaTime();
    // With a lifetime of 0.5 and frames of 0.2 seconds, the sum passes 0.4 and ends the effect at
    // 0.6, on the third frame.
    if (m_ElapsedTime >= m_LifeTime)
        Dead();
}

void Effect::OnParticleSystemStopped() {
    Dead();
}

void Effect::OnDestroy() {
    // The manager is empty if Init never ran.
    if (EffectManager* manager = m_EffectManager.Get())
        manager->RemoveEffectFromPool(m_EffectType, this);
}

}  // namespace forcerun

#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

AnimationSystem& AnimationSystem::Instance() {
    static AnimationSystem system;
    return system;
}

void AnimationSystem::Add(Animator& animator) {
    if (std::find(m_Animators.begin(), m_Animators.end(), &animator) == m_Animators.end())
        m_Animators.push_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
    std::erase(m_Animators, &animator);
}

void AnimationSystem::Advance(float deltaTime) {
    // Animators call no game code while they advance, so the list cannot change under the loop.
    for (Animator* animator : m_Animators)
        animator->Advance(deltaTime);
}

void AttachAnimationSystem(Application& app) {
    app.AddPhaseHandler(FramePhase::Animation,
                        [] { AnimationSystem::Instance().Advance(Time::DeltaTime()); });
}

}  // namespace engine

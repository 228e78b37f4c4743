#pragma once
// Advances every enabled animator on an active object once per frame, in the order they were
// enabled, during the application's animation phase.

#include <cstddef>
#include <vector>

namespace engine {

class Animator;
class Application;

class AnimationSystem {
public:
    static AnimationSystem& Instance();

    // From the animators' enable and disable hooks.
    void Add(Animator& animator);
    void Remove(Animator& animator);
    std::size_t Count() const { return m_Animators.size(); }

    void Advance(float deltaTime);

private:
    AnimationSystem() = default;
    std::vector<Animator*> m_Animators;
};

/// Hooks the animation system into the application's animation phase, with the scaled delta.
void AttachAnimationSystem(Application& app);

}  // namespace engine

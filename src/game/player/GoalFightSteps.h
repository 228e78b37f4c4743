#pragma once
// The moves both sides of the goal fight make, one frame at a time: the character
// (PlayerGoalProduction) and the boss run the same script from opposite ends.

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <glm/geometric.hpp>

namespace forcerun::GoalFightSteps {

/// Runs straight at `target` at `speed`; true, without moving, once within `range`.
inline bool RunAt(engine::Transform& self, const engine::Vec3& target, float speed, float range) {
    const engine::Vec3 offset = target - self.Position();
    const float distance = glm::length(offset);
    if (distance <= range)
        return true;
    self.SetPosition(self.Position() + offset / distance * speed * engine::Time::DeltaTime());
    return false;
}

/// Backs away from `target` at `speed`; true, without moving, once `endDistance` away or farther.
inline bool BackOff(engine::Transform& self, const engine::Vec3& target, float speed, float endDistance) {
    const engine::Vec3 offset = target - self.Position();
    const float distance = glm::length(offset);
    if (distance >= endDistance)
        return true;
    if (distance > 0.0f)
        self.SetPosition(self.Position() - offset / distance * speed * engine::Time::DeltaTime());
    return false;
}

/// Runs on along its own forward at `speed`.
inline void RunOn(engine::Transform& self, float speed) {
    self.SetPosition(self.Position() + self.Forward() * speed * engine::Time::DeltaTime());
}

}  // namespace forcerun::GoalFightSteps

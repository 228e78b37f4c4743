#pragma once
// The moves both sides of the goal fight make, one frame at a time: the character
// (PlayerGoalProduction) and the boss run the same script from opposite ends.

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Colliders.h"
#include "game/boss/GoalFightParam.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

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

/// How far `object`'s upright capsule reaches out from its axis, in world units; 0 without one.
inline float BodyRadius(const engine::SceneObject& object) {
    const auto* capsule = object.GetComponent<engine::CapsuleCollider>();
    if (capsule == nullptr)
        return 0.0f;
    const engine::Vec3 scale = glm::abs(object.GetTransform().LossyScale());
    return capsule->Radius() * std::max(scale.x, scale.z);
}

/// Runs on along its own forward at `speed`, but never closer to `keepAway` than `minDistance`
/// along the ground: the winner stops short of the one it beat instead of running into it.
inline void RunOn(engine::Transform& self, float speed, const engine::Vec3& keepAway, float minDistance) {
    const engine::Vec3 from = self.Position();
    const engine::Vec3 step = self.Forward() * speed * engine::Time::DeltaTime();
    const engine::Vec2 p(from.x - keepAway.x, from.z - keepAway.z);
    const engine::Vec2 d(step.x, step.z);
    float t = 1.0f;
    // The share t of the step at which |p + d t| = minDistance, when the step would cross it.
    const float a = glm::dot(d, d);
    const float b = 2.0f * glm::dot(p, d);
    const float c = glm::dot(p, p) - minDistance * minDistance;
    if (a > 0.0f && b < 0.0f) {
        if (c <= 0.0f) {
            t = 0.0f;  // already at the line, and the step goes further in
        } else if (const float disc = b * b - 4.0f * a * c; disc > 0.0f) {
            t = std::clamp((-b - std::sqrt(disc)) / (2.0f * a), 0.0f, 1.0f);
        }
    }
    self.SetPosition(from + step * t);
}

/// The winner's run on: along its own forward at `speed`, stopping `gap` short of the body of
/// `beaten` instead of running into it (a plain run on when there is nobody).
inline void RunOnTowards(engine::SceneObject& self, float speed, const engine::SceneObject* beaten, float gap) {
    if (beaten == nullptr) {
        RunOn(self.GetTransform(), speed);
        return;
    }
    RunOn(self.GetTransform(), speed, beaten->GetTransform().Position(),
          BodyRadius(self) + BodyRadius(*beaten) + gap);
}

/// The loser's slide as it falls: thrown straight away from the winner, fast at first and easing
/// out, the knock-back distance over the knock-back time (never longer than the fall).
class KnockBackSlide {
public:
    /// At the fall's start: the way along the ground from `winner` (its own back without one, or
    /// when the two stand on one spot).
    void Start(const engine::Transform& self, const engine::SceneObject* winner) {
        engine::Vec3 away = winner != nullptr ? self.Position() - winner->GetTransform().Position() : engine::Vec3(0.0f);
        away.y = 0.0f;
        if (glm::length(away) < 1e-4f) {
            away = -self.Forward();
            away.y = 0.0f;
        }
        m_Direction = glm::length(away) > 1e-4f ? glm::normalize(away) : engine::Vec3(0.0f, 0.0f, -1.0f);
    }

    /// Moves by the part of the slide between `before` and `after` seconds into a fall of
    /// `fallDuration` seconds.
    void Step(engine::Transform& self, const GoalFightParam& param, float fallDuration, float before,
              float after) const {
        const float duration = std::min(param.KnockBackDuration(), fallDuration);
        const auto eased = [duration](float seconds) {
            const float t = duration > 0.0f ? std::clamp(seconds / duration, 0.0f, 1.0f) : 1.0f;
            return 1.0f - (1.0f - t) * (1.0f - t);
        };
        self.SetPosition(self.Position() + m_Direction * param.KnockBackDistance() * (eased(after) - eased(before)));
    }

private:
    engine::Vec3 m_Direction{0.0f, 0.0f, -1.0f};
};

}  // namespace forcerun::GoalFightSteps

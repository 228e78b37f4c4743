#pragma once
// What a contact report tells the components of one side about the other side.

#include "engine/core/Math.h"

#include <vector>

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

struct ContactPoint {
    /// World point between the two surfaces.
    Vec3 point{0.0f};
    /// Unit normal pointing from the other side towards the receiving side.
    Vec3 normal{0.0f};
    /// Distance between the surfaces; negative while they overlap.
    float separation = 0.0f;
};

/// Handed to OnCollisionEnter; everything in it lives at least until the hook returns.
struct Collision {
    /// The other side's collider, its body (nullptr for a static collider), object and layer.
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    SceneObject* sceneObject = nullptr;
    int layer = 0;
    std::vector<ContactPoint> contacts;
    /// The receiving side's velocity minus the other side's, as they met (before the step that
    /// resolved the contact), in world units per second.
    Vec3 relativeVelocity{0.0f};
};

}  // namespace engine

#pragma once
// Placement of a scene object: local position, rotation and scale relative to its parent, and
// the world placement derived from them (a child's world rotation is parent x local).

#include "engine/core/Math.h"

#include <cstddef>

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : m_Owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& GetSceneObject() const { return *m_Owner; }

    // Hierarchy (children are owned by the scene objects; these read and change that tree).
    Transform* Parent() const;
    /// Moves this object under `parent` (nullptr: a root of its scene). With `worldPositionStays`
    /// the world placement is kept and the local one recomputed; otherwise the local one is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const;
    Transform& GetChild(std::size_t index) const;
    std::size_t SiblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;

    // Local placement.
    const Vec3& LocalPosition() const { return m_LocalPosition; }
    const Quat& LocalRotation() const { return m_LocalRotation; }
    const Vec3& LocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const Vec3& p) {
        m_LocalPosition = p;
        Moved();
    }
    void SetLocalRotation(const Quat& r) {
        m_LocalRotation = glm::normalize(r);
        Moved();
    }
    void SetLocalScale(const Vec3& s) {
        m_LocalScale = s;
        Moved();
    }
    Vec3 LocalEulerAngles() const { return math::ToEulerDegrees(m_LocalRotation); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::FromEulerDegrees(degrees)); }

    // World placement.
    Vec3 Position() const;
    Quat Rotation() const;
    /// World scale as far as a scale can be read off a rotated hierarchy (product of the scales).
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& world);
    void SetRotation(const Quat& world);
    void SetPositionAndRotation(const Vec3& world, const Quat& rotation);
    Vec3 EulerAngles() const { return math::ToEulerDegrees(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(math::FromEulerDegrees(degrees)); }

    /// Kept from the last call until this object or one above it moves or changes parent.
    Mat4 LocalToWorldMatrix() const;
    Mat4 WorldToLocalMatrix() const;

    /// Local point to world point (position, rotation and scale).
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    /// Local direction to world direction (rotation only; the length is kept).
    Vec3 TransformDirection(const Vec3& local) const;
    Vec3 InverseTransformDirection(const Vec3& world) const;
    /// Local vector to world vector (rotation and scale, no translation).
    Vec3 TransformVector(const Vec3& local) const;

    Vec3 Forward() const { return Rotation() * math::Forward; }
    Vec3 Right() const { return Rotation() * math::Right; }
    Vec3 Up() const { return Rotation() * math::Up; }

    /// Turns forward towards a world point, y towards `worldUp`.
    void LookAt(const Vec3& worldTarget, const Vec3& worldUp = math::Up);
    void Translate(const Vec3& worldOffset) { SetPosition(Position() + worldOffset); }

private:
    friend class SceneObject;
    friend class World;
    friend class ObjectTree;

    /// This placement or the parent changed: the kept world matrices here and below are stale.
    void Moved() {
        if (m_HasLocalToWorld)
            ForgetLocalToWorld();
    }
    void ForgetLocalToWorld();

    SceneObject* m_Owner;
    Vec3 m_LocalPosition{0.0f};
    Quat m_LocalRotation = math::Identity();
    Vec3 m_LocalScale{1.0f};
    // Every object asks for its world matrix several times a frame (drawing, bounds, physics,
    // the camera), and each ask multiplied the whole chain of parents. A kept matrix is only
    // valid while its parent's is, so forgetting one forgets the valid ones below it, and an
    // object without one has none below it either.
    mutable Mat4 m_LocalToWorld{1.0f};
    mutable bool m_HasLocalToWorld = false;
};

}  // namespace engine

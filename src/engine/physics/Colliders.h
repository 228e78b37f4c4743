#pragma once
// The collider kinds: box, sphere, capsule and convex mesh. Sizes are in the object's local
// space; the object's world scale stretches them (a sphere takes the largest axis, a capsule's
// radius the larger of its two cross axes).

#include "engine/physics/Collider.h"

#include <memory>
#include <vector>

namespace engine {

class Mesh;

class BoxCollider final : public Collider {
public:
    const Vec3& Size() const { return m_Size; }
    void SetSize(const Vec3& size);
    void VisitFields(FieldVisitor& v) override;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& worldScale) override;

private:
    Vec3 m_Size{1.0f};
};

class SphereCollider final : public Collider {
public:
    float Radius() const { return m_Radius; }
    void SetRadius(float radius);
    void VisitFields(FieldVisitor& v) override;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& worldScale) override;

private:
    float m_Radius = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    enum class Axis : int { X = 0, Y = 1, Z = 2 };
    float Radius() const { return m_Radius; }
    void SetRadius(float radius);
    /// End to end, caps included; a height below twice the radius leaves a sphere.
    float Height() const { return m_Height; }
    void SetHeight(float height);
    Axis Direction() const { return m_Direction; }
    void SetDirection(Axis axis);
    void VisitFields(FieldVisitor& v) override;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& worldScale) override;

private:
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    Axis m_Direction = Axis::Y;
};

/// A convex hull around a mesh's points: the mesh given, or else the mesh of the MeshFilter on
/// the same object. Concave meshes are wrapped by their hull.
class MeshCollider final : public Collider {
public:
    const std::shared_ptr<Mesh>& GetMesh() const { return m_Mesh; }
    /// Takes a mesh (nullptr: the MeshFilter's); the hull is rebuilt at the next step. A mesh
    /// changed in place needs SetMesh again.
    void SetMesh(std::shared_ptr<Mesh> mesh);
    /// Points whose hull is the shape, given instead of the mesh's (an extruded outline's
    /// corners, say, which are the hull already). Used as they stand: no hull is computed,
    /// which costs far more than the few points a piece has. Empty: the mesh's hull again.
    /// Not saved with the object; the code that knows the points sets them.
    const std::vector<Vec3>& HullPoints() const { return m_HullPoints; }
    void SetHullPoints(std::vector<Vec3> points);
    void VisitFields(FieldVisitor& v) override;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& worldScale) override;

private:
    std::shared_ptr<Mesh> m_Mesh;
    std::vector<Vec3> m_HullPoints;
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::CapsuleCollider::Axis> {
    static constexpr std::array<EnumEntry<CapsuleCollider::Axis>, 3> Entries{{
        {CapsuleCollider::Axis::X, "X"},
        {CapsuleCollider::Axis::Y, "Y"},
        {CapsuleCollider::Axis::Z, "Z"},
    }};
};

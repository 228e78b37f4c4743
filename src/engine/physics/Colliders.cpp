/*
 * Turns each collider's stored dimensions into a Bullet collision shape at the object's world
 * scale. A setter stores the new value and calls ShapeChanged, which drops the present shape and
 * queues the collider; PhysicsWorld calls CreateShape when it next places the collider or rebuilds
 * its body. CreateShape only reads the fields, and returns nullptr after logging when they give no
 * usable shape. PhysicsWorld then marks the collider as failed, so a body rebuild skips it until
 * its data changes.
 */
#include "engine/physics/Colliders.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

ENGINE_REGISTER_COMPONENT_AS(engine::BoxCollider, "BoxCollider")
ENGINE_REGISTER_COMPONENT_AS(engine::SphereCollider, "SphereCollider")
ENGINE_REGISTER_COMPONENT_AS(engine::CapsuleCollider, "CapsuleCollider")
ENGINE_REGISTER_COMPONENT_AS(engine::MeshCollider, "MeshCollider")

namespace engine {

namespace {
// Bullet puts a margin around hulls; the default (0.04) would float small wall pieces visibly,
// and measured no faster on a course full of them.
constexpr float kHullMargin = 0.01f;
// Below this a shape has no size at all and Bullet's queries go wrong.
constexpr float kMinExtent = 1e-4f;

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Finiteness comes as its own argument because an infinite size would pass the comparison, and
// std::min over several values can hide a NaN among them.
bool CheckSize(const Collider& c, std::string_view kind, float smallest, bool finite) {
    if (finite && smallest >= kMinExtent)
        return true;
    Log::Error(fmt::format("{} on '{}': its size is zero, negative or not a number", kind,
                           c.GetSceneObject().Path()));
    return false;
}
}  // namespace

// ---- box

void BoxCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    v("m_Size", m_Size);
}

void BoxCollider::SetSize(const Vec3& size) {
    // An equal value stops here because ShapeChanged is costly: it takes the shape out of Bullet
    // at once, and for a part of a body that rebuilds the whole body.
    if (size == m_Size)
        return;
    m_Size = size;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vec3& worldScale) {
    // Bullet wants half extents, so size 2 at scale -3 gives 3; abs keeps a mirrored object from
    // producing a negative extent.
    const Vec3 half = glm::abs(m_Size * worldScale) * 0.5f;
    if (!CheckSize(*this, "BoxCollider", std::min({half.x, half.y, half.z}), Finite(half)))
        return nullptr;
    auto shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    // The margin lies inside a box; keep it no thicker than the box.
    shape->setMargin(std::min(shape->getMargin(), std::min({half.x, half.y, half.z})));
    return shape;
}

// ---- sphere

void SphereCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    v("m_Radius", m_Radius);
}

void SphereCollider::SetRadius(float radius) {
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vec3& worldScale) {
    const Vec3 s = glm::abs(worldScale);
    // A Bullet sphere cannot be stretched into an ellipsoid, so radius 0.5 at scale (1, 2, 4)
    // becomes a round 2.
    const float radius = m_Radius * std::max({s.x, s.y, s.z});
    if (!CheckSize(*this, "SphereCollider", radius, std::isfinite(radius)))
        return nullptr;
    return std::make_unique<btSphereShape>(radius);
}

// ---- capsule

void CapsuleCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    v("m_Radius", m_Radius);
    v("m_Height", m_Height);
    v("m_Direction", m_Direction);
}

void CapsuleCollider::SetRadius(float radius) {
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (height == m_Height)
        return;
    m_Height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(Axis axis) {
    if (axis == m_Direction)
        return;
    m_Direction = axis;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vec3& worldScale) {
    const Vec3 s = glm::abs(worldScale);
    // The enum can hold a number outside its three names, which would index past the scale vector
    // below; such a value is treated as Y.
    int axis = static_cast<int>(m_Direction);
    if (axis < 0 || axis > 2)
        axis = 1;
    const float along = s[axis];
    // The modulo picks the two other axes: for Y (1) they are 2 and 0.
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float radius = m_Radius * across;
    const float height = m_Height * along;
    if (!CheckSize(*this, "CapsuleCollider", radius, std::isfinite(radius) && std::isfinite(height)))
        return nullptr;
    // Bullet takes the length between the cap centres, not end to end. Radius 0.5 and height 2
    // along Y at scale (1, 3, 2) give radius 1, height 6 and cylinder 4.
    const float cylinder = std::max(0.0f, height - 2.0f * radius);
    switch (axis) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        default:
            return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
}

// ---- convex mesh

void MeshCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    v("m_Mesh", m_Mesh);
}

void MeshCollider::SetMesh(std::shared_ptr<Mesh> mesh) {
    // No equality test here, unlike the size setters: the same mesh may hold changed points, and
    // setting it again is what rebuilds the hull.
    m_Mesh = std::move(mesh);
    ShapeChanged();
}

void MeshCollider::SetHullPoints(std::vector<Vec3> points) {
    m_HullPoints = std::move(points);
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vec3& worldScale) {
    const bool given = !m_HullPoints.empty();
    std::shared_ptr<Mesh> mesh;
    if (!given) {
        mesh = m_Mesh;
        if (!mesh) {
            if (auto* filter = GetComponent<MeshFilter>())
                mesh = filter->GetMesh();
        }
        if (!mesh) {
            Log::Error(
                fmt::format("MeshCollider on '{}': no mesh to build its hull from (none given and no "
                            "MeshFilter with a mesh)",
                            GetSceneObject().Path()));
            return nullptr;
        }
    }
    // The local shared_ptr keeps the mesh alive while its positions are read; it is null only when
    // the given points are used.
    const std::vector<Vec3>& positions = given ? m_HullPoints : mesh->Positions();
    const char* source = given ? "point list" : "mesh";
    if (positions.size() < 4) {
        Log::Error(fmt::format("MeshCollider on '{}': a hull needs at least 4 points, the {} has {}",
                               GetSceneObject().Path(), source, positions.size()));
        return nullptr;
    }
    auto hull = std::make_unique<btConvexHullShape>();
    // Starting from a real point needs the count check above. If that point is not finite, the
    // loop's first pass returns before the bounds are used.
    Vec3 low(positions[0] * worldScale);
    Vec3 high = low;
    for (const Vec3& p : positions) {
        const Vec3 scaled = p * worldScale;
        if (!Finite(scaled)) {
            Log::Error(fmt::format("MeshCollider on '{}': the {} has a point that is not a number",
                                   GetSceneObject().Path(), source));
            return nullptr;
        }
        low = glm::min(low, scaled);
        high = glm::max(high, scaled);
        // False puts off the bounds update, which would otherwise run over the points again for
        // each one added; recalcLocalAabb does it once after the loop.
        hull->addPoint(btVector3(scaled.x, scaled.y, scaled.z), false);
    }
    // This measures the diagonal of the bounds, so a flat set of points still passes as long as it
    // has some extent.
    if (glm::length(high - low) < kMinExtent) {
        Log::Error(fmt::format("MeshCollider on '{}': the {}'s points all lie in one spot",
                               GetSceneObject().Path(), source));
        return nullptr;
    }
    hull->recalcLocalAabb();
    // Only the hull's corners matter; an extruded outline repeats each corner three times.
    // Given points are taken as the corners already.
    if (!given)
        hull->optimizeConvexHull();
    hull->setMargin(kHullMargin);
    return hull;
}

}  // namespace engine

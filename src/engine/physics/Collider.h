#pragma once
// Colliders give a scene object a shape for physics. A collider moves with the Rigidbody on its
// own object (several colliders there form one compound body; a trigger there follows the body).
// A collider below an object with a Rigidbody follows its own transform as the body moves it
// (a dynamic body's one step behind) and counts as part of that body for trigger rules and
// reports, but adds nothing to the body's mass or shape: it pushes others as a kinematic shape.
// Any other collider is static: it stays where its transform is, and is moved again when code
// moves the transform (course pieces are placed after creation). Moving a collider to another
// parent does not change which body it belongs to until it is enabled again.
//
// Colliders are registered with physics while they are enabled on an active object; their
// Bullet objects are runtime state, so template copies always get fresh ones. Shapes are built
// at the next physics step from the designer fields and the object's world scale.
//
// A trigger collider does not collide: it reports OnTriggerEnter / OnTriggerExit for colliders
// that overlap it, when at least one of the two sides has a Rigidbody (kinematic counts).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>

class btCollisionShape;
class btCollisionObject;

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return m_IsTrigger; }
    /// A change ends the collider's current pairs (their exits are reported) and starts afresh.
    void SetTrigger(bool trigger);
    /// Offset of the shape in the object's local (scaled) space.
    const Vec3& Center() const { return m_Center; }
    void SetCenter(const Vec3& center);

    /// The body this collider moves with: the Rigidbody on its object or on the nearest ancestor
    /// that has one, while both are in physics; nullptr for a static collider.
    Rigidbody* AttachedRigidbody() const { return m_AttachedBody; }

    void VisitFields(FieldVisitor& v) override;

protected:
    // Out of line, where Bullet's types are complete.
    Collider();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// The shape for the object's world scale, around the collider's own origin (the centre
    /// offset is applied by physics). nullptr, with the reason logged, for unusable data.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const Vec3& worldScale) = 0;
    /// The designer data of the shape changed: physics rebuilds it at the next step, and pairs
    /// that still overlap then are not reported again.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    bool m_IsTrigger = false;
    Vec3 m_Center{0.0f};

    // Runtime state, owned by the physics world while registered.
    enum class Placement { None, Part, Own };
    PhysicsWorld* m_Physics = nullptr;
    std::uint32_t m_Id = 0;
    bool m_Pending = false;      // waits for the next step to be placed
    bool m_ShapeFailed = false;  // its data gave no shape; logged once until the data changes
    Placement m_Placement = Placement::None;
    Rigidbody* m_AttachedBody = nullptr;
    std::unique_ptr<btCollisionShape> m_Shape;
    std::unique_ptr<btCollisionObject> m_Object;  // own object (static or following a body)
    Vec3 m_SyncedPosition{0.0f};
    Quat m_SyncedRotation = math::Identity();
    Vec3 m_SyncedScale{1.0f};
    int m_SyncedLayer = 0;
};

}  // namespace engine

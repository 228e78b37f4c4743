#pragma once
// A body that physics moves: dynamic bodies fall, collide and write their pose back to their
// transform after every step (code that sets the transform teleports the body); kinematic bodies
// follow their transform and push dynamic bodies out of the way. The shape is that of the
// colliders on the same object (a body without any still moves, but touches nothing). A dynamic
// body keeps its place in the world when its parent moves; the centre of mass is the object's
// origin.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class btRigidBody;
class btCompoundShape;

namespace engine {

class Collider;
class PhysicsWorld;

/// World axes a body may not move along or turn about. Combine with |.
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) ==
           static_cast<std::uint32_t>(flag);
}

enum class ForceMode {
    Force,           // mass × distance / s², spread over the next step
    Acceleration,    // distance / s², spread over the next step, whatever the mass
    Impulse,         // mass × distance / s, at once
    VelocityChange,  // distance / s, at once, whatever the mass
};

class Rigidbody final : public Component {
public:
    Rigidbody();  // out of line, where Bullet's types are complete
    ~Rigidbody() override;

    float Mass() const { return m_Mass; }
    /// Kilograms above 0; other values are logged and replaced by the smallest mass.
    void SetMass(float mass);
    bool UseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool useGravity);
    bool IsKinematic() const { return m_IsKinematic; }
    void SetKinematic(bool kinematic);
    RigidbodyConstraints Constraints() const { return m_Constraints; }
    void SetConstraints(RigidbodyConstraints constraints);
    /// Linear and angular drag: the share of the velocity lost per second is about drag × 1 s
    /// for small values (0: none).
    float Drag() const { return m_Drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);

    /// World units per second; frozen axes read 0. Zero while the body is not in physics.
    Vec3 Velocity() const;
    void SetVelocity(const Vec3& velocity);
    /// Radians per second about the world axes.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& velocity);
    /// No effect on kinematic bodies or while the body is not in physics.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    /// Below both speeds for half a second, a body falls asleep (units per second, radians per
    /// second; Bullet's own 0.8 and 1 unless set). Higher ones let debris rest sooner.
    float SleepThreshold() const { return m_SleepThreshold; }
    float AngularSleepThreshold() const { return m_AngularSleepThreshold; }
    void SetSleepThresholds(float linear, float angular);

    /// Resting bodies fall asleep and cost nothing until something touches or moves them.
    bool IsSleeping() const;
    void WakeUp();

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider;

    /// Settings changed: physics applies them to the Bullet body.
    void SettingsChanged();

    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    float m_SleepThreshold = 0.8f;
    float m_AngularSleepThreshold = 1.0f;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    RigidbodyConstraints m_Constraints = RigidbodyConstraints::None;

    // Runtime state, owned by the physics world while registered.
    PhysicsWorld* m_Physics = nullptr;
    std::unique_ptr<btRigidBody> m_Body;
    std::unique_ptr<btCompoundShape> m_Compound;
    std::vector<Collider*> m_Parts;        // colliders of this object placed into the body
    std::vector<Collider*> m_ShapeOwners;  // the parts that gave a shape, in compound order
    bool m_InWorld = false;
    Vec3 m_ShapeScale{1.0f};
    Vec3 m_WrittenLocalPosition{0.0f};  // the pose the body last put on its transform
    Quat m_WrittenLocalRotation = math::Identity();
    Vec3 m_VelocityBeforeStep{0.0f};
    Vec3 m_PendingForce{0.0f};  // forces and torques act on every sub-step of the next step
    Vec3 m_PendingTorque{0.0f};
    int m_SyncedLayer = 0;
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::RigidbodyConstraints> {
    using C = RigidbodyConstraints;
    static constexpr std::array<EnumEntry<C>, 10> Entries{{
        {C::None, "None"},
        {C::FreezePositionX, "FreezePositionX"},
        {C::FreezePositionY, "FreezePositionY"},
        {C::FreezePositionZ, "FreezePositionZ"},
        {C::FreezeRotationX, "FreezeRotationX"},
        {C::FreezeRotationY, "FreezeRotationY"},
        {C::FreezeRotationZ, "FreezeRotationZ"},
        {C::FreezePosition, "FreezePosition"},
        {C::FreezeRotation, "FreezeRotation"},
        {C::FreezeAll, "FreezeAll"},
    }};
};

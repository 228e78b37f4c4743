#include "engine/physics/Rigidbody.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include <cmath>

ENGINE_REGISTER_COMPONENT_AS(engine::Rigidbody, "Rigidbody")

namespace engine {

namespace {
// Bullet reads a mass of 0 as "static"; a dynamic body is never lighter than this.
constexpr float kMinMass = 1e-7f;

btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (m_Physics != nullptr)
        m_Physics->RemoveBody(*this);
}

void Rigidbody::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v("m_Mass", m_Mass);
    v("m_Drag", m_Drag);
    v("m_AngularDrag", m_AngularDrag);
    v("m_SleepThreshold", m_SleepThreshold);
    v("m_AngularSleepThreshold", m_AngularSleepThreshold);
    v("m_UseGravity", m_UseGravity);
    v("m_IsKinematic", m_IsKinematic);
    v("m_Constraints", m_Constraints);
}

void Rigidbody::OnEnable() {
    // The negated comparison also catches NaN, for which every ordered comparison is false;
    // isfinite then rejects infinity. A mass of -2 or NaN becomes 1e-7, so Bullet never takes the
    // body for a static one.
    if (!(m_Mass >= kMinMass) || !std::isfinite(m_Mass)) {
        Log::Error(fmt::format("Rigidbody on '{}': mass {} is not above 0; using {}", GetSceneObject().Path(),
                               m_Mass, kMinMass));
        m_Mass = kMinMass;
    }
    if (PhysicsWorld* physics = PhysicsWorld::Current())
        physics->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (m_Physics != nullptr)
        m_Physics->RemoveBody(*this);
}

// While unregistered, a changed setting just stays in its field.
void Rigidbody::SettingsChanged() {
    if (m_Physics != nullptr)
        m_Physics->ConfigureBody(*this);
}

void Rigidbody::SetMass(float mass) {
    if (!(mass >= kMinMass) || !std::isfinite(mass)) {
        Log::Error(fmt::format("Rigidbody on '{}': mass {} is not above 0; using {}", GetSceneObject().Path(),
                               mass, kMinMass));
        mass = kMinMass;
    }
    m_Mass = mass;
    SettingsChanged();
}

void Rigidbody::SetUseGravity(bool useGravity) {
    m_UseGravity = useGravity;
    SettingsChanged();
}

void Rigidbody::SetKinematic(bool kinematic) {
    m_IsKinematic = kinematic;
    SettingsChanged();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    m_Constraints = constraints;
    SettingsChanged();
}

void Rigidbody::SetDrag(float drag) {
    m_Drag = drag;
    SettingsChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
    m_AngularDrag = drag;
    SettingsChanged();
}

void Rigidbody::SetSleepThresholds(float linear, float angular) {
    m_SleepThreshold = std::max(linear, 0.0f);
    m_AngularSleepThreshold = std::max(angular, 0.0f);
    SettingsChanged();
}

Vec3 Rigidbody::Velocity() const {
    return m_Body ? FromBt(m_Body->getLinearVelocity()) : Vec3(0.0f);
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
    if (!m_Body || m_IsKinematic)
        return;
    // The factor scales each axis, so a locked axis gains no speed: (3, 2, 1) with factor (1, 0,
    // 1) gives (3, 0, 1).
    m_Body->setLinearVelocity(ToBt(velocity) * m_Body->getLinearFactor());
    // Bullet does not move a sleeping body, so without waking it the new velocity would have no
    // effect.
    m_Body->activate(true);
}

Vec3 Rigidbody::AngularVelocity() const {
    return m_Body ? FromBt(m_Body->getAngularVelocity()) : Vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const Vec3& velocity) {
    if (!m_Body || m_IsKinematic)
        return;
    m_Body->setAngularVelocity(ToBt(velocity) * m_Body->getAngularFactor());
    m_Body->activate(true);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (!m_Body || m_IsKinematic)
        return;
    switch (mode) {
        case ForceMode::Force:
            m_PendingForce += force;
            break;
        case ForceMode::Acceleration:
            // Multiplying by the mass cancels the later division by it: 5 at mass 2 adds a force
            // of 10, which again accelerates by 5.
            m_PendingForce += force * m_Mass;
            break;
        case ForceMode::Impulse:
            // Bullet applies the inverse mass and the linear factor itself here; the direct
            // velocity change below must apply the factor by hand.
            m_Body->applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            m_Body->setLinearVelocity(m_Body->getLinearVelocity() + ToBt(force) * m_Body->getLinearFactor());
            break;
    }
    m_Body->activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (!m_Body || m_IsKinematic)
        return;
    switch (mode) {
        case ForceMode::Force:
            m_PendingTorque += torque;
            break;
        // Unlike its linear counterpart this changes the speed at once and leaves the pending
        // torque alone: 6 rad/s² adds 6 / 60 = 0.1 rad/s per call.
        case ForceMode::Acceleration:
            // Whatever the inertia: one step's worth of angular speed.
            m_Body->setAngularVelocity(m_Body->getAngularVelocity() +
                                       ToBt(torque * PhysicsWorld::kFixedStep) * m_Body->getAngularFactor());
            break;
        case ForceMode::Impulse:
            m_Body->applyTorqueImpulse(ToBt(torque));
            break;
        case ForceMode::VelocityChange:
            m_Body->setAngularVelocity(m_Body->getAngularVelocity() +
                                       ToBt(torque) * m_Body->getAngularFactor());
            break;
    }
    m_Body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    // A body that is only about to fall asleep has another state and still counts as awake, as
    // does a missing one.
    return m_Body && m_Body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (m_Body)
        m_Body->activate(true);
}

}  // namespace engine

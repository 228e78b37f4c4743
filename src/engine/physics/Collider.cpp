#include "engine/physics/Collider.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    // Only when hooks were skipped (a scene torn down without them): forget it quietly.
    if (m_Physics != nullptr)
        m_Physics->RemoveCollider(*this, false);
}

void Collider::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v("m_IsTrigger", m_IsTrigger);
    v("m_Center", m_Center);
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == m_IsTrigger)
        return;
    m_IsTrigger = trigger;
    if (PhysicsWorld* physics = m_Physics) {
        physics->RemoveCollider(*this, true);
        physics->AddCollider(*this);
    }
}

void Collider::SetCenter(const Vec3& center) {
    if (center == m_Center)
        return;
    m_Center = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (m_Physics != nullptr)
        m_Physics->ReshapeCollider(*this);
    m_ShapeFailed = false;
}

void Collider::OnEnable() {
    if (PhysicsWorld* physics = PhysicsWorld::Current())
        physics->AddCollider(*this);
}

void Collider::OnDisable() {
    if (m_Physics != nullptr)
        m_Physics->RemoveCollider(*this, true);
}

void Collider::OnDestroy() {
    // Disabling queued this collider's exits for the next step; it will not live that long.
    if (PhysicsWorld* physics = PhysicsWorld::Current())
        physics->DeliverExitsOf(*this);
}

}  // namespace engine

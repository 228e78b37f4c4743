#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Application.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
PhysicsWorld* g_Current = nullptr;

// Solid pairs start touching within this distance and stay touching while Bullet keeps their
// manifold (it drops points past its breaking threshold), so resting contacts do not flicker.
constexpr float kContactTolerance = 0.005f;

// What a Bullet object stands for; its user pointer is the collider or the body.
enum ObjectKind : int { kStaticCollider = 1, kFollowerCollider = 2, kBody = 3 };

btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b)
        std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

// Drag per second as the per-second damping Bullet applies: v shrinks by 1 / (1 + drag × dt)
// every fixed step, as designers know it from other engines.
btScalar DampingOf(float drag) {
    if (!(drag > 0.0f))
        return 0.0f;
    const double step = static_cast<double>(PhysicsWorld::kFixedStep);
    const double perStep = 1.0 / (1.0 + static_cast<double>(drag) * step);
    const double perSecond = std::pow(perStep, 1.0 / step);
    return static_cast<btScalar>(std::clamp(1.0 - perSecond, 0.0, 1.0));
}

struct Side {
    SceneObject* owner = nullptr;
    SceneObject* bodyOwner = nullptr;  // the object of the body it belongs to, if any
    bool trigger = false;
    bool dynamic = false;
    bool solid = true;  // has a shape that can touch anything
};
}  // namespace

// Decides which pairs Bullet looks at: the layer matrix, and only pairs that can report or
// respond. Bullet's own rule would drop a kinematic body against a static trigger.
class PhysicsWorld::Filter final : public btOverlapFilterCallback {
public:
    static Side Describe(const btCollisionObject* o) {
        Side s;
        switch (o->getUserIndex()) {
            case kStaticCollider:
            case kFollowerCollider: {
                auto* c = static_cast<Collider*>(o->getUserPointer());
                s.owner = &c->GetSceneObject();
                s.trigger = c->IsTrigger();
                if (c->AttachedRigidbody() != nullptr)
                    s.bodyOwner = &c->AttachedRigidbody()->GetSceneObject();
                break;
            }
            case kBody: {
                auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
                s.owner = &rb->GetSceneObject();
                s.bodyOwner = s.owner;
                s.dynamic = !rb->IsKinematic();
                s.solid = !rb->m_ShapeOwners.empty();
                break;
            }
            default:
                s.solid = false;
        }
        return s;
    }

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Side a = Describe(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Side b = Describe(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a.solid || !b.solid || a.owner == b.owner)
            return false;
        // Parts of one body never meet each other.
        if (a.bodyOwner != nullptr && a.bodyOwner == b.bodyOwner)
            return false;
        if (!Layers::Collide(a.owner->Layer(), b.owner->Layer()))
            return false;
        if (a.trigger || b.trigger)
            return a.bodyOwner != nullptr || b.bodyOwner != nullptr;
        return a.dynamic || b.dynamic;
    }
};

// Trigger pairs only need to know whether the shapes overlap: they skip Bullet's contact
// manifolds, whose penetration search costs many times more for a body deep inside a volume.
class PhysicsWorld::Dispatcher final : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* config, PhysicsWorld& owner)
        : btCollisionDispatcher(config), m_Owner(owner) {
        setNearCallback(&NearCallback);
    }

private:
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info) {
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (a->hasContactResponse() && b->hasContactResponse()) {
            defaultNearCallback(pair, dispatcher, info);
            return;
        }
        static_cast<Dispatcher&>(dispatcher).m_Owner.TestTriggerPair(*a, *b);
    }

    PhysicsWorld& m_Owner;
};

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() {
    m_Config = std::make_unique<btDefaultCollisionConfiguration>();
    m_Dispatcher = std::make_unique<Dispatcher>(m_Config.get(), *this);
    m_Broadphase = std::make_unique<btDbvtBroadphase>();
    m_Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_World = std::make_unique<btDiscreteDynamicsWorld>(m_Dispatcher.get(), m_Broadphase.get(),
                                                        m_Solver.get(), m_Config.get());
    m_World->setGravity(ToBt(m_Gravity));
    // Static colliders are moved by us, and then their bounds are updated by us too.
    m_World->setForceUpdateAllAabbs(false);
    m_Filter = std::make_unique<Filter>();
    m_World->getPairCache()->setOverlapFilterCallback(m_Filter.get());
    m_MatrixVersion = Layers::CollisionMatrixVersion();
    // Bodies at rest sleep after half a second (Bullet's default is 2 s): broken pieces lying
    // still stop costing steps soon, as players of a phone game need.
    gDeactivationTime = 0.5f;
    g_Current = this;
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world (never, in a normal shutdown) forget it.
    for (Collider* c : std::vector<Collider*>(m_Colliders))
        RemoveCollider(*c, false);
    for (Rigidbody* rb : std::vector<Rigidbody*>(m_Bodies))
        RemoveBody(*rb);
    if (g_Current == this)
        g_Current = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() {
    return g_Current;
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    m_Gravity = gravity;
    m_World->setGravity(ToBt(gravity));
    for (Rigidbody* rb : m_Bodies)
        ApplyBodySettings(*rb);
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.m_Physics != nullptr)
        return;
    c.m_Physics = this;
    if (c.m_Id == 0)
        c.m_Id = ++m_NextId;
    m_Colliders.push_back(&c);
    c.m_Pending = true;
    m_PendingColliders.push_back(&c);
}

void PhysicsWorld::RemoveCollider(Collider& c, bool reportExits) {
    if (c.m_Physics != this)
        return;
    if (reportExits)
        QueueExits(c);
    else
        std::erase_if(m_Pairs,
                      [&c](const auto& entry) { return entry.second.a == &c || entry.second.b == &c; });
    Unplace(c);
    std::erase(m_Colliders, &c);
    std::erase(m_PendingColliders, &c);
    c.m_Pending = false;
    c.m_Physics = nullptr;
}

void PhysicsWorld::ReshapeCollider(Collider& c) {
    if (c.m_Physics != this)
        return;
    c.m_ShapeFailed = false;
    Unplace(c);
    if (!c.m_Pending) {
        c.m_Pending = true;
        m_PendingColliders.push_back(&c);
    }
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.m_Physics != nullptr)
        return;
    rb.m_Physics = this;
    m_Bodies.push_back(&rb);
    rb.m_Compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, rb.m_Compound.get());
    rb.m_Body = std::make_unique<btRigidBody>(info);
    rb.m_Body->setUserIndex(kBody);
    rb.m_Body->setUserPointer(&rb);
    Transform& t = rb.GetTransform();
    btTransform pose(ToBt(t.Rotation()), ToBt(t.Position()));
    rb.m_Body->setWorldTransform(pose);
    rb.m_Body->setInterpolationWorldTransform(pose);
    rb.m_WrittenLocalPosition = t.LocalPosition();
    rb.m_WrittenLocalRotation = t.LocalRotation();
    rb.m_SyncedLayer = rb.GetSceneObject().Layer();

    // Colliders already in physics below the body now belong to it (or follow it).
    rb.GetSceneObject().ForEachInHierarchy([this](SceneObject& o) {
        for (Collider* c : o.GetComponents<Collider>())
            if (c->m_Physics == this)
                ReshapeCollider(*c);
    });
    // Into Bullet's world at the next step, once: colliders enabled right after the body (a
    // piece copied and then given its shape) would otherwise make it go in, out and in again.
    // Until then nothing moves, and velocities and forces already act on the Bullet body.
    ApplyBodySettings(rb);
    m_PendingBodies.push_back(&rb);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    if (rb.m_Physics != this)
        return;
    // Its colliders become static, or join a body further up, at the next step.
    std::vector<Collider*> attached;
    for (Collider* c : m_Colliders)
        if (c->m_AttachedBody == &rb)
            attached.push_back(c);
    for (Collider* c : attached) {
        if (c->m_Placement == Collider::Placement::Part) {
            // The body is going: no rebuild per part.
            std::erase(rb.m_Parts, c);
            c->m_Placement = Collider::Placement::None;
            c->m_AttachedBody = nullptr;
        }
    }
    if (rb.m_InWorld)
        m_World->removeRigidBody(rb.m_Body.get());
    rb.m_InWorld = false;
    for (Collider* c : attached) {
        c->m_Shape.reset();
        ReshapeCollider(*c);
    }
    rb.m_Body.reset();
    rb.m_Compound.reset();
    rb.m_Parts.clear();
    rb.m_ShapeOwners.clear();
    std::erase(m_Bodies, &rb);
    std::erase(m_PendingBodies, &rb);
    rb.m_Physics = nullptr;
}

void PhysicsWorld::ConfigureBody(Rigidbody& rb) {
    if (rb.m_Physics != this)
        return;
    // A kinematic switch changes how Bullet keeps the body: take it out and put it back.
    const bool kinematicNow = (rb.m_Body->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT) != 0;
    if (kinematicNow != rb.m_IsKinematic) {
        RebuildBody(rb);
        return;
    }
    ApplyBodySettings(rb);
}

Rigidbody* PhysicsWorld::FindBody(const Collider& c) const {
    for (const SceneObject* o = &c.GetSceneObject(); o != nullptr; o = o->Parent()) {
        for (Rigidbody* rb : o->GetComponents<Rigidbody>())
            if (rb->m_Physics == this)
                return rb;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Placement: where a collider's shape goes in Bullet

void PhysicsWorld::Place(Collider& c) {
    c.m_Pending = false;
    Rigidbody* body = FindBody(c);
    c.m_AttachedBody = body;
    c.m_SyncedLayer = c.GetSceneObject().Layer();
    if (body != nullptr && &body->GetSceneObject() == &c.GetSceneObject() && !c.IsTrigger()) {
        c.m_Placement = Collider::Placement::Part;
        body->m_Parts.push_back(&c);
        return;  // the caller rebuilds the body
    }
    AddOwnObject(c);
}

void PhysicsWorld::Unplace(Collider& c) {
    if (c.m_Placement == Collider::Placement::Part) {
        Rigidbody* body = c.m_AttachedBody;
        std::erase(body->m_Parts, &c);
        c.m_Placement = Collider::Placement::None;
        c.m_AttachedBody = nullptr;
        // The body's shape points at this collider's: rebuild before the shape goes.
        RebuildBody(*body);
        c.m_Shape.reset();
        return;
    }
    if (c.m_Placement == Collider::Placement::Own)
        RemoveOwnObject(c);
    c.m_Placement = Collider::Placement::None;
    c.m_AttachedBody = nullptr;
    c.m_Shape.reset();
}

void PhysicsWorld::AddOwnObject(Collider& c) {
    Transform& t = c.GetTransform();
    const Vec3 scale = t.LossyScale();
    c.m_Shape = c.CreateShape(scale);
    if (!c.m_Shape) {
        c.m_ShapeFailed = true;
        c.m_Placement = Collider::Placement::None;
        return;
    }
    c.m_SyncedPosition = t.Position();
    c.m_SyncedRotation = t.Rotation();
    c.m_SyncedScale = scale;

    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c.m_Shape.get());
    const bool follower = c.m_AttachedBody != nullptr;
    int flags = follower ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.IsTrigger())
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->setUserIndex(follower ? kFollowerCollider : kStaticCollider);
    object->setUserPointer(&c);
    const btTransform pose = btTransform(ToBt(c.m_SyncedRotation), ToBt(c.m_SyncedPosition)) *
                             btTransform(btQuaternion::getIdentity(), ToBt(c.Center() * scale));
    object->setWorldTransform(pose);
    object->setInterpolationWorldTransform(pose);
    // Static objects wait for moving ones to come near; followers move every step.
    object->forceActivationState(follower ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    m_World->addCollisionObject(object.get());
    c.m_Object = std::move(object);
    c.m_Placement = Collider::Placement::Own;
}

void PhysicsWorld::RemoveOwnObject(Collider& c) {
    if (c.m_Object) {
        m_World->removeCollisionObject(c.m_Object.get());
        c.m_Object.reset();
    }
}

void PhysicsWorld::RebuildBody(Rigidbody& rb) {
    btRigidBody* body = rb.m_Body.get();
    if (rb.m_InWorld) {
        m_World->removeRigidBody(body);
        rb.m_InWorld = false;
    }
    const Vec3 scale = rb.GetTransform().LossyScale();
    rb.m_ShapeScale = scale;
    // Built for the layer it has now: an object that changed layer between being enabled and its
    // first step (a wall's piece) is not built a second time.
    rb.m_SyncedLayer = rb.GetSceneObject().Layer();
    rb.m_ShapeOwners.clear();
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(rb.m_Parts.size()));
    for (Collider* c : rb.m_Parts) {
        if (c->m_ShapeFailed)
            continue;  // logged already; waits for its data to change
        c->m_Shape = c->CreateShape(scale);
        if (!c->m_Shape) {
            c->m_ShapeFailed = true;
            continue;
        }
        rb.m_ShapeOwners.push_back(c);
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(c->Center() * scale)),
                                c->m_Shape.get());
    }
    // One shape at the body's origin needs no compound around it (cheaper pairs).
    if (rb.m_ShapeOwners.size() == 1 && rb.m_ShapeOwners[0]->Center() == Vec3(0.0f))
        body->setCollisionShape(rb.m_ShapeOwners[0]->m_Shape.get());
    else
        body->setCollisionShape(compound.get());
    rb.m_Compound = std::move(compound);
    ApplyBodySettings(rb);
    m_World->addRigidBody(body);
    rb.m_InWorld = true;
    ApplyBodySettings(rb);  // gravity again: adding may set the world's
}

void PhysicsWorld::ApplyBodySettings(Rigidbody& rb) {
    btRigidBody* body = rb.m_Body.get();
    if (body == nullptr)
        return;
    int flags = body->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.m_IsKinematic)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (rb.m_IsKinematic) {
        body->setMassProps(0.0f, btVector3(0, 0, 0));
        body->forceActivationState(DISABLE_DEACTIVATION);
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        const float mass = rb.m_Mass;
        btVector3 inertia(0, 0, 0);
        if (rb.m_ShapeOwners.empty())
            inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;  // a small ball's, so it still turns
        else
            body->getCollisionShape()->calculateLocalInertia(mass, inertia);
        body->setMassProps(mass, inertia);
        if (body->getActivationState() == DISABLE_DEACTIVATION)
            body->forceActivationState(ACTIVE_TAG);
    }
    body->updateInertiaTensor();
    body->setDamping(DampingOf(rb.m_Drag), DampingOf(rb.m_AngularDrag));
    body->setSleepingThresholds(std::max(rb.m_SleepThreshold, 0.0f), std::max(rb.m_AngularSleepThreshold, 0.0f));
    const RigidbodyConstraints k = rb.m_Constraints;
    auto factor = [k](RigidbodyConstraints flag) { return HasConstraint(k, flag) ? 0.0f : 1.0f; };
    body->setLinearFactor(btVector3(factor(RigidbodyConstraints::FreezePositionX),
                                    factor(RigidbodyConstraints::FreezePositionY),
                                    factor(RigidbodyConstraints::FreezePositionZ)));
    body->setAngularFactor(btVector3(factor(RigidbodyConstraints::FreezeRotationX),
                                     factor(RigidbodyConstraints::FreezeRotationY),
                                     factor(RigidbodyConstraints::FreezeRotationZ)));
    // Frozen axes stop at once rather than drifting on with their old speed.
    body->setLinearVelocity(body->getLinearVelocity() * body->getLinearFactor());
    body->setAngularVelocity(body->getAngularVelocity() * body->getAngularFactor());
    const bool gravity = rb.m_UseGravity && !rb.m_IsKinematic;
    body->setGravity(gravity ? ToBt(m_Gravity) : btVector3(0, 0, 0));
    body->activate(true);
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::Update(float deltaTime) {
    // Exits of colliders taken out since the last phase come first: they happened before.
    if (!m_QueuedExits.empty()) {
        std::vector<Report> exits;
        exits.swap(m_QueuedExits);
        Deliver(exits);
    }
    if (!(deltaTime > 0.0f))
        return;
    m_Accumulator += deltaTime;
    // A frame of exactly one step's length is one step, whatever rounding did to the sum.
    int steps = static_cast<int>(std::floor((m_Accumulator + kFixedStep * 1e-3f) / kFixedStep));
    if (steps <= 0)
        return;
    m_Accumulator = std::max(0.0f, m_Accumulator - static_cast<float>(steps) * kFixedStep);
    if (steps > kMaxSubSteps) {
        steps = kMaxSubSteps;
        m_Accumulator = 0.0f;
    }

    FlushPending();
    SyncFromTransforms();
    for (int i = 0; i < steps; ++i) {
        for (Rigidbody* rb : m_Bodies) {
            if (rb->m_IsKinematic || !rb->m_InWorld)
                continue;
            btRigidBody* body = rb->m_Body.get();
            rb->m_VelocityBeforeStep = FromBt(body->getLinearVelocity());
            if (rb->m_PendingForce != Vec3(0.0f))
                body->applyCentralForce(ToBt(rb->m_PendingForce));
            if (rb->m_PendingTorque != Vec3(0.0f))
                body->applyTorque(ToBt(rb->m_PendingTorque));
        }
        m_World->stepSimulation(kFixedStep, 0, kFixedStep);
        ++m_StepCount;
        CollectReports();
    }
    for (Rigidbody* rb : m_Bodies) {
        rb->m_PendingForce = Vec3(0.0f);
        rb->m_PendingTorque = Vec3(0.0f);
    }
    WriteBack();
    std::vector<Report> reports;
    reports.swap(m_Reports);
    Deliver(reports);
}

void PhysicsWorld::FlushPending() {
    if (Layers::CollisionMatrixVersion() != m_MatrixVersion) {
        // Pairs are chosen when they form: let every collider form its pairs again.
        m_MatrixVersion = Layers::CollisionMatrixVersion();
        for (Collider* c : std::vector<Collider*>(m_Colliders))
            ReshapeCollider(*c);
    }
    if (m_PendingColliders.empty() && m_PendingBodies.empty())
        return;
    std::vector<Collider*> pending;
    pending.swap(m_PendingColliders);
    std::vector<Rigidbody*> touched;
    for (Rigidbody* rb : m_PendingBodies)
        if (!rb->m_InWorld)
            touched.push_back(rb);
    m_PendingBodies.clear();
    for (Collider* c : pending) {
        if (c->m_Physics != this || !c->m_Pending)
            continue;
        Place(*c);
        if (c->m_Placement == Collider::Placement::Part &&
            std::find(touched.begin(), touched.end(), c->m_AttachedBody) == touched.end())
            touched.push_back(c->m_AttachedBody);
    }
    for (Rigidbody* rb : touched)
        RebuildBody(*rb);
}

void PhysicsWorld::SyncFromTransforms() {
    for (Rigidbody* rb : m_Bodies) {
        Transform& t = rb->GetTransform();
        const int layer = rb->GetSceneObject().Layer();
        if (layer != rb->m_SyncedLayer || t.LossyScale() != rb->m_ShapeScale) {
            rb->m_SyncedLayer = layer;
            RebuildBody(*rb);
        }
        btRigidBody* body = rb->m_Body.get();
        if (rb->m_IsKinematic) {
            // Bullet derives the kinematic velocity from the last pose to this one.
            body->setWorldTransform(btTransform(ToBt(t.Rotation()), ToBt(t.Position())));
            rb->m_WrittenLocalPosition = t.LocalPosition();
            rb->m_WrittenLocalRotation = t.LocalRotation();
        } else if (t.LocalPosition() != rb->m_WrittenLocalPosition ||
                   t.LocalRotation() != rb->m_WrittenLocalRotation) {
            // Code moved a dynamic body: it jumps there, keeping its velocity.
            const btTransform pose(ToBt(t.Rotation()), ToBt(t.Position()));
            body->setWorldTransform(pose);
            body->setInterpolationWorldTransform(pose);
            body->activate(true);
            m_World->updateSingleAabb(body);
            rb->m_WrittenLocalPosition = t.LocalPosition();
            rb->m_WrittenLocalRotation = t.LocalRotation();
        }
    }
    for (Collider* c : m_Colliders) {
        // Parts move, scale and change layer with their body (above).
        if (c->m_Placement != Collider::Placement::Own)
            continue;
        Transform& t = c->GetTransform();
        const Vec3 scale = t.LossyScale();
        if (scale != c->m_SyncedScale || c->GetSceneObject().Layer() != c->m_SyncedLayer) {
            ReshapeCollider(*c);
            Place(*c);
            if (c->m_Placement == Collider::Placement::Part)
                RebuildBody(*c->m_AttachedBody);
            continue;
        }
        const Vec3 position = t.Position();
        const Quat rotation = t.Rotation();
        if (position == c->m_SyncedPosition && rotation == c->m_SyncedRotation)
            continue;
        c->m_SyncedPosition = position;
        c->m_SyncedRotation = rotation;
        const btTransform pose = btTransform(ToBt(rotation), ToBt(position)) *
                                 btTransform(btQuaternion::getIdentity(), ToBt(c->Center() * scale));
        c->m_Object->setWorldTransform(pose);
        m_World->updateSingleAabb(c->m_Object.get());
    }
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* rb : m_Bodies) {
        if (rb->m_IsKinematic || !rb->m_InWorld || !rb->m_Body->isActive())
            continue;
        const btTransform& pose = rb->m_Body->getWorldTransform();
        Transform& t = rb->GetTransform();
        t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        rb->m_WrittenLocalPosition = t.LocalPosition();
        rb->m_WrittenLocalRotation = t.LocalRotation();
    }
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
    switch (object->getUserIndex()) {
        case kStaticCollider:
        case kFollowerCollider:
            return static_cast<Collider*>(object->getUserPointer());
        case kBody: {
            const auto* rb = static_cast<const Rigidbody*>(object->getUserPointer());
            if (rb->m_ShapeOwners.size() == 1)
                return rb->m_ShapeOwners[0];
            if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < rb->m_ShapeOwners.size())
                return rb->m_ShapeOwners[static_cast<std::size_t>(childIndex)];
            return nullptr;
        }
        default:
            return nullptr;
    }
}

void PhysicsWorld::TestTriggerPair(const btCollisionObject& a, const btCollisionObject& b) {
    // Every convex piece of each side (the children of a compound body, or its one shape).
    auto forEachConvex = [](const btCollisionObject& o, auto&& fn) {
        const btCollisionShape* shape = o.getCollisionShape();
        const btTransform& pose = o.getWorldTransform();
        if (shape->isCompound()) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                const btCollisionShape* child = compound->getChildShape(i);
                if (child->isConvex())
                    fn(static_cast<const btConvexShape*>(child), pose * compound->getChildTransform(i), i);
            }
        } else if (shape->isConvex()) {
            fn(static_cast<const btConvexShape*>(shape), pose, -1);
        }
    };
    forEachConvex(a, [&](const btConvexShape* shapeA, const btTransform& poseA, int indexA) {
        forEachConvex(b, [&](const btConvexShape* shapeB, const btTransform& poseB, int indexB) {
            // The distance of the shapes' cores; their margins make up the rest of them.
            btGjkEpaSolver2::sResults result;
            const bool apart = btGjkEpaSolver2::Distance(shapeA, poseA, shapeB, poseB,
                                                         poseA.getOrigin() - poseB.getOrigin(), result);
            if (apart && result.distance > shapeA->getMargin() + shapeB->getMargin())
                return;
            if (!apart && result.status != btGjkEpaSolver2::sResults::Penetrating)
                return;  // no answer: taken as not overlapping
            Collider* ca = ColliderOf(&a, indexA);
            Collider* cb = ColliderOf(&b, indexB);
            if (ca != nullptr && cb != nullptr && ca != cb)
                m_TriggerOverlaps.emplace_back(ca, cb);
        });
    });
}

PhysicsWorld::Report& PhysicsWorld::OpenPair(std::uint64_t key, Collider* a, Collider* b, bool trigger) {
    m_Pairs.emplace(key, PairState{a, b, trigger, false, m_StepCount});
    Report& report = m_Reports.emplace_back();
    report.kind = trigger ? Report::Kind::TriggerEnter : Report::Kind::CollisionEnter;
    report.a = a;
    report.b = b;
    report.key = key;
    return report;
}

void PhysicsWorld::CollectReports() {
    const std::uint64_t stamp = m_StepCount;
    for (const auto& [a, b] : m_TriggerOverlaps) {
        const std::uint64_t key = PairKey(a->m_Id, b->m_Id);
        if (auto it = m_Pairs.find(key); it != m_Pairs.end()) {
            it->second.stamp = stamp;
            continue;
        }
        OpenPair(key, a, b, true);
    }
    m_TriggerOverlaps.clear();

    const int manifolds = m_Dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = m_Dispatcher->getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0)
            continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        Collider* a = ColliderOf(m->getBody0(), first.m_index0);
        Collider* b = ColliderOf(m->getBody1(), first.m_index1);
        if (a == nullptr || b == nullptr || a == b)
            continue;
        float nearest = first.getDistance();
        for (int j = 1; j < count; ++j)
            nearest = std::min(nearest, m->getContactPoint(j).getDistance());

        if (a->IsTrigger() || b->IsTrigger())
            continue;  // trigger pairs are tested on their own, without manifolds
        const std::uint64_t key = PairKey(a->m_Id, b->m_Id);
        auto it = m_Pairs.find(key);
        if (it != m_Pairs.end() && it->second.stamp == stamp)
            continue;  // seen through another manifold of the same two colliders
        const bool touching = it != m_Pairs.end() || nearest < kContactTolerance;
        if (!touching)
            continue;
        if (it != m_Pairs.end()) {
            it->second.stamp = stamp;
            continue;
        }
        Report& report = OpenPair(key, a, b, false);
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (p.getDistance() >= kContactTolerance)
                continue;
            const Vec3 point = (FromBt(p.getPositionWorldOnA()) + FromBt(p.getPositionWorldOnB())) * 0.5f;
            report.contacts.push_back({point, FromBt(p.m_normalWorldOnB), p.getDistance()});
        }
        auto velocity = [](Collider* c) {
            Rigidbody* rb = c->AttachedRigidbody();
            if (rb == nullptr)
                return Vec3(0.0f);
            return rb->IsKinematic() ? rb->Velocity() : rb->m_VelocityBeforeStep;
        };
        report.relativeVelocity = velocity(a) - velocity(b);
    }

    // Pairs not seen in this step have parted.
    std::vector<Report> exits;
    for (auto it = m_Pairs.begin(); it != m_Pairs.end();) {
        if (it->second.stamp == stamp) {
            ++it;
            continue;
        }
        if (it->second.trigger) {
            Report report;
            report.kind = Report::Kind::TriggerExit;
            report.a = it->second.a;
            report.b = it->second.b;
            report.key = it->first;
            report.wasAnnounced = it->second.announced;
            exits.push_back(std::move(report));
        }
        it = m_Pairs.erase(it);
    }
    // The map's order is no order at all: report by pair.
    std::sort(exits.begin(), exits.end(), [](const Report& x, const Report& y) { return x.key < y.key; });
    for (Report& r : exits)
        m_Reports.push_back(std::move(r));
}

void PhysicsWorld::QueueExits(Collider& c) {
    for (auto it = m_Pairs.begin(); it != m_Pairs.end();) {
        const PairState& s = it->second;
        if (s.a != &c && s.b != &c) {
            ++it;
            continue;
        }
        if (s.trigger && s.announced) {
            Report report;
            report.kind = Report::Kind::TriggerExit;
            report.a = s.a;
            report.b = s.b;
            report.key = it->first;
            report.wasAnnounced = true;
            m_QueuedExits.push_back(std::move(report));
        }
        it = m_Pairs.erase(it);
    }
}

namespace {
// Every component of the collider's object, then of its body's object when that is another.
std::vector<Ref<Component>> Receivers(Collider& c) {
    std::vector<Ref<Component>> out;
    auto add = [&out](SceneObject& o) {
        for (std::size_t i = 0; i < o.ComponentCount(); ++i)
            out.emplace_back(&o.GetComponentAt(i));
    };
    add(c.GetSceneObject());
    if (Rigidbody* rb = c.AttachedRigidbody(); rb != nullptr && &rb->GetSceneObject() != &c.GetSceneObject())
        add(rb->GetSceneObject());
    return out;
}

Collision MakeCollision(Collider& other, const std::vector<ContactPoint>& contacts, float normalSign,
                        const Vec3& relativeVelocity) {
    Collision collision;
    collision.collider = &other;
    collision.rigidbody = other.AttachedRigidbody();
    collision.sceneObject = &other.GetSceneObject();
    collision.layer = other.GetSceneObject().Layer();
    collision.contacts = contacts;
    for (ContactPoint& p : collision.contacts)
        p.normal *= normalSign;
    collision.relativeVelocity = relativeVelocity;
    return collision;
}
}  // namespace

void PhysicsWorld::Deliver(std::vector<Report>& reports) {
    // Hooks may enable, disable and move colliders; Bullet is not being walked meanwhile, and
    // each report checks that its two sides still exist. Enters delivered in this batch let
    // later exits of the same pair through.
    std::vector<std::uint64_t> entered;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        Report& r = reports[i];
        Collider* a = r.a.Get();
        Collider* b = r.b.Get();
        if (a == nullptr || b == nullptr)
            continue;
        switch (r.kind) {
            case Report::Kind::TriggerEnter: {
                auto it = m_Pairs.find(r.key);
                if (a->m_Physics != this || b->m_Physics != this || it == m_Pairs.end())
                    continue;  // one side left before hearing of it
                it->second.announced = true;
                entered.push_back(r.key);
                for (auto& ref : Receivers(*a))
                    if (Component* c = ref.Get(); c != nullptr && r.b.Get() != nullptr)
                        ComponentHooks::TriggerEnter(*c, *b);
                for (auto& ref : Receivers(*b))
                    if (Component* c = ref.Get(); c != nullptr && r.a.Get() != nullptr)
                        ComponentHooks::TriggerEnter(*c, *a);
                break;
            }
            case Report::Kind::TriggerExit: {
                if (!r.wasAnnounced && std::find(entered.begin(), entered.end(), r.key) == entered.end())
                    continue;
                for (auto& ref : Receivers(*a))
                    if (Component* c = ref.Get(); c != nullptr && r.b.Get() != nullptr)
                        ComponentHooks::TriggerExit(*c, *b);
                for (auto& ref : Receivers(*b))
                    if (Component* c = ref.Get(); c != nullptr && r.a.Get() != nullptr)
                        ComponentHooks::TriggerExit(*c, *a);
                break;
            }
            case Report::Kind::CollisionEnter: {
                auto it = m_Pairs.find(r.key);
                if (a->m_Physics != this || b->m_Physics != this || it == m_Pairs.end())
                    continue;
                it->second.announced = true;
                const Collision forA = MakeCollision(*b, r.contacts, 1.0f, r.relativeVelocity);
                const Collision forB = MakeCollision(*a, r.contacts, -1.0f, -r.relativeVelocity);
                for (auto& ref : Receivers(*a))
                    if (Component* c = ref.Get())
                        ComponentHooks::CollisionEnter(*c, forA);
                for (auto& ref : Receivers(*b))
                    if (Component* c = ref.Get())
                        ComponentHooks::CollisionEnter(*c, forB);
                break;
            }
        }
    }
}

void PhysicsWorld::DeliverExitsOf(Collider& c) {
    std::vector<Report> mine;
    for (auto it = m_QueuedExits.begin(); it != m_QueuedExits.end();) {
        if (it->a.Get() == &c || it->b.Get() == &c) {
            mine.push_back(std::move(*it));
            it = m_QueuedExits.erase(it);
        } else {
            ++it;
        }
    }
    Deliver(mine);
}

void AttachPhysics(Application& app) {
    auto physics = std::make_shared<PhysicsWorld>();
    // The handler owns the world, so it lives exactly as long as the application.
    app.AddPhaseHandler(FramePhase::Physics, [physics] { physics->Update(Time::DeltaTime()); });
}

}  // namespace engine

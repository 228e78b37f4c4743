#pragma once
// The physics of a running application, on Bullet. It steps in the physics phase of every frame
// with the frame's scaled delta, in fixed sub-steps of 1/60 s (a headless frame is exactly one
// step, so runs are deterministic; a time scale of 0 steps nothing), and right after the step
// delivers the reports derived from Bullet's pairs (an overlap test of the shapes for triggers,
// the contact manifolds for solid contacts), between frames:
//   - trigger enter and exit, once each, while the shapes overlap;
//   - contact start (OnCollisionEnter) when two solid colliders touch, one of them dynamic.
// Reports go to every component of both objects involved, and also to the body's object when
// a collider sits below its body.
//
// A collider that is deactivated, disabled or destroyed inside a trigger still reports its
// exits: disabling takes it out of Bullet at once and queues its exits for the next physics
// phase; when its object is destroyed before then, its destroy hook delivers them while the
// collider is still alive (end of frame, still between frames).
//
// Bullet finds contacts at the start of a step, so a contact shows up in the step after the
// shapes first met. Bodies at rest for half a second fall asleep until something wakes them.
// Transforms show the pose of the last step; nothing is interpolated between steps.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;
class btCollisionObject;

namespace engine {

class Application;
class Collider;
class Rigidbody;

class PhysicsWorld {
public:
    static constexpr float kFixedStep = 1.0f / 60.0f;
    /// A long frame catches up by this many steps at most; the rest of its time is dropped.
    static constexpr int kMaxSubSteps = 8;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world of the running application; nullptr before one is attached.
    static PhysicsWorld* Current();

    /// The physics phase: queued exits, then as many fixed steps as `deltaTime` holds, then the
    /// reports.
    void Update(float deltaTime);

    Vec3 Gravity() const { return m_Gravity; }
    void SetGravity(const Vec3& gravity);

    std::size_t ColliderCount() const { return m_Colliders.size(); }
    std::size_t BodyCount() const { return m_Bodies.size(); }
    /// Steps run since the world was made.
    std::uint64_t StepCount() const { return m_StepCount; }

private:
    friend class Collider;
    friend class Rigidbody;
    class Filter;
    class Dispatcher;

    struct PairState {
        Collider* a = nullptr;
        Collider* b = nullptr;
        bool trigger = false;
        bool announced = false;  // its enter has been delivered
        std::uint64_t stamp = 0;
    };
    struct Report {
        enum class Kind { TriggerEnter, TriggerExit, CollisionEnter } kind = Kind::TriggerEnter;
        Ref<Collider> a;
        Ref<Collider> b;
        std::uint64_t key = 0;
        bool wasAnnounced = false;           // exits: whether the enter was ever delivered
        std::vector<ContactPoint> contacts;  // normals point from b towards a
        Vec3 relativeVelocity{0.0f};         // a's minus b's
    };

    // Registration, from the components' hooks.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c, bool reportExits);
    void ReshapeCollider(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void ConfigureBody(Rigidbody& rb);
    /// Delivers the queued exits of a collider that is being destroyed.
    void DeliverExitsOf(Collider& c);

    void Place(Collider& c);
    void Unplace(Collider& c);
    void RebuildBody(Rigidbody& rb);
    void ApplyBodySettings(Rigidbody& rb);
    void AddOwnObject(Collider& c);
    void RemoveOwnObject(Collider& c);
    Rigidbody* FindBody(const Collider& c) const;

    void FlushPending();
    void SyncFromTransforms();
    void WriteBack();
    /// A pair with a trigger on one side: only whether the shapes overlap, without contacts.
    void TestTriggerPair(const btCollisionObject& a, const btCollisionObject& b);
    void CollectReports();
    /// Records a pair that starts touching in this step and queues its enter report.
    Report& OpenPair(std::uint64_t key, Collider* a, Collider* b, bool trigger);
    void Deliver(std::vector<Report>& reports);
    void QueueExits(Collider& c);
    Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;

    std::unique_ptr<btDefaultCollisionConfiguration> m_Config;
    std::unique_ptr<btCollisionDispatcher> m_Dispatcher;
    std::unique_ptr<btBroadphaseInterface> m_Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_World;
    std::unique_ptr<btOverlapFilterCallback> m_Filter;

    Vec3 m_Gravity{0.0f, -9.81f, 0.0f};
    float m_Accumulator = 0.0f;
    std::uint64_t m_StepCount = 0;
    std::uint32_t m_NextId = 0;
    std::uint32_t m_MatrixVersion = 0;
    bool m_Delivering = false;

    std::vector<Collider*> m_Colliders;  // registered
    std::vector<Rigidbody*> m_Bodies;    // registered
    std::vector<Collider*> m_PendingColliders;
    std::vector<Rigidbody*> m_PendingBodies;  // registered, not yet in Bullet's world
    std::unordered_map<std::uint64_t, PairState> m_Pairs;
    std::vector<std::pair<Collider*, Collider*>> m_TriggerOverlaps;  // found by the current step
    std::vector<Report> m_Reports;                                   // found by the steps of this phase
    std::vector<Report> m_QueuedExits;  // of colliders taken out since the last phase
};

/// Makes the application's physics world and adds its frame handler to the physics phase.
void AttachPhysics(Application& app);

}  // namespace engine

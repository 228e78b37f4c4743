/*
 * Builds the small scenes the physics tests run in and records what physics reports to them. The
 * fixture starts a headless application for each test, and its helpers create objects that all
 * carry a Recorder. The Recorder turns each trigger or contact report into a line with the other
 * object's name and the frame number, so tests can compare both who met and when.
 */
#include "PhysicsTestSupport.h"

#include "engine/core/Time.h"

#include <fmt/format.h>

namespace engine::test {

void Recorder::OnTriggerEnter(Collider& other) {
    events.push_back(fmt::format("enter {} @{}", other.GetSceneObject().Name(), Time::FrameCount()));
}

void Recorder::OnTriggerExit(Collider& other) {
    events.push_back(fmt::format("exit {} @{}", other.GetSceneObject().Name(), Time::FrameCount()));
}

void Recorder::OnCollisionEnter(const Collision& collision) {
    events.push_back(fmt::format("contact {} @{}", collision.sceneObject->Name(), Time::FrameCount()));
    // Kept as a copy, so tests can read it after the step; the pointers inside are good only while
    // the other object lives.
    collisions.push_back(collision);
}

PhysicsTest::PhysicsTest() {
    AppSettings settings;
    settings.headless = true;
    settings.assetsRoot = FORCERUN_TEST_ASSETS_DIR;
    m_App = std::make_unique<Application>(settings);
    // EXPECT and not ASSERT, since ASSERT returns from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(m_App->Start());
}

SceneObject* PhysicsTest::StaticBox(const std::string& name, const Vec3& position, const Vec3& size,
                                    bool trigger) {
    SceneObject* o = SceneObject::Create(name);
    o->GetTransform().SetPosition(position);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    o->AddComponent<Recorder>();
    return o;
}

SceneObject* PhysicsTest::Ball(const std::string& name, const Vec3& position, float radius, float mass,
                               bool kinematic) {
    SceneObject* o = SceneObject::Create(name);
    o->GetTransform().SetPosition(position);
    auto* body = o->AddComponent<Rigidbody>();
    body->SetMass(mass);
    body->SetKinematic(kinematic);
    o->AddComponent<SphereCollider>()->SetRadius(radius);
    o->AddComponent<Recorder>();
    return o;
}

SceneObject* PhysicsTest::KinematicBox(const std::string& name, const Vec3& position, const Vec3& size) {
    SceneObject* o = SceneObject::Create(name);
    o->GetTransform().SetPosition(position);
    o->AddComponent<Rigidbody>()->SetKinematic(true);
    o->AddComponent<BoxCollider>()->SetSize(size);
    o->AddComponent<Recorder>();
    return o;
}

}  // namespace engine::test

#pragma once
// A headless application over this suite's assets (an empty scene, layers "Player" = 8 and
// "Ghost" = 9, which passes through "Default"), and helpers that build bodies and colliders.

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine::test {

/// Writes every report its object hears as "<hook> <other object> @<frame>".
class Recorder : public Component {
public:
    std::vector<std::string> events;
    std::vector<Collision> collisions;  // pointers inside are valid while their targets live

protected:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest();

    void Step(int frames = 1) { m_App->Step(frames); }
    Application& App() { return *m_App; }

    /// A static box (a trigger when asked), with a Recorder.
    SceneObject* StaticBox(const std::string& name, const Vec3& position, const Vec3& size,
                           bool trigger = false);
    /// A body with a sphere collider and a Recorder.
    SceneObject* Ball(const std::string& name, const Vec3& position, float radius = 0.5f, float mass = 1.0f,
                      bool kinematic = false);
    /// A kinematic body with a box collider and a Recorder.
    SceneObject* KinematicBox(const std::string& name, const Vec3& position, const Vec3& size);

    static Recorder& RecorderOf(SceneObject& o) { return *o.GetComponent<Recorder>(); }
    static Rigidbody& BodyOf(SceneObject& o) { return *o.GetComponent<Rigidbody>(); }

private:
    std::unique_ptr<Application> m_App;
};

}  // namespace engine::test

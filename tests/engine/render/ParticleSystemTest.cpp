// Particle systems run headless (no frame host, nothing drawn) at 60 frames per second: emission,
// stop reports, reactivation, simulation space and the designer fields from a scene file.

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace engine::test {
namespace {

using Stop = ParticleSystem::StopBehavior;

/// Hears the stop reports of the system on its object; optionally frees itself as a pooled
/// effect does (by deactivating its object).
class StopListener : public Component, public IParticleSystemStopped {
public:
    std::vector<int> m_Frames;  // frame of every report
    // Off by default, so an effect stays active after its report and its state can still be read.
    bool m_DeactivateOnStop = false;

    int Reports() const { return static_cast<int>(m_Frames.size()); }
    void OnParticleSystemStopped() override {
        // Recorded before the object is deactivated, so the report counts whatever the
        // deactivation sets off.
        m_Frames.push_back(Time::FrameCount());
        if (m_DeactivateOnStop)
            GetSceneObject().SetActive(false);
    }
};

// Fixture with a headless Application on the Particles scene. Make builds effects with known
// defaults and Listener reads their stop reports. Times in the tests are frame counts at 60 per
// second, so 30 steps are half a second.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppSettings settings;
        settings.headless = true;
        settings.assetsRoot = FORCERUN_TEST_ASSETS_DIR;
        settings.initialScene = "Particles";
        // A fixed seed makes random emission the same in each run.
        settings.seed = 7;
        m_App = std::make_unique<Application>(settings);
        ASSERT_TRUE(m_App->Start());
    }

    /// A system set up by `configure` while its object is inactive, then activated (which plays it).
    /// Defaults: a single burst of 20 particles at time 0, no rate, 1 s lifetime and duration, at
    /// rest where the object is, reporting its stop to a StopListener.
    ParticleSystem& Make(const std::function<void(ParticleSystem&)>& configure = {},
                         SceneObject* parent = nullptr) {
        SceneObject* object = SceneObject::Create("Effect", parent);
        // Inactive during set-up, because activation plays the system: the burst at time 0 must
        // find the final settings, and the listener must be there to hear the end.
        object->SetActive(false);
        auto* system = object->AddComponent<ParticleSystem>();
        object->AddComponent<StopListener>();
        system->SetDuration(1.0f);
        system->SetStartLifetime(1.0f);
        system->SetStartSpeed(0.0f);
        system->SetRateOverTime(0.0f);
        system->Bursts() = {{0.0f, 20}};
        system->GetShape().m_ShapeType = ParticleSystem::ShapeType::Sphere;
        // With radius 0 and speed 0 the particles sit exactly on the object, so tests can compare
        // positions directly.
        system->GetShape().m_Radius = 0.0f;
        // StopListener hears nothing under the other stop actions.
        system->SetStopAction(ParticleSystem::StopAction::Callback);
        // Runs after the defaults, so it can override any of them, and before activation, so the
        // changes count from the first frame. An empty function is skipped.
        if (configure)
            configure(*system);
        object->SetActive(true);
        return *system;
    }
    // Dereferences the lookup without a check, so the system's object must carry a StopListener,
    // as those from Make do.
    static StopListener& Listener(ParticleSystem& system) { return *system.GetComponent<StopListener>(); }

    std::unique_ptr<Application> m_App;
};

TEST_F(ParticleTest, BurstReportsItsStopOnceAboutOneLifetimeAfterItStarted) {
    ParticleSystem& system = Make();
    const int startFrame = Time::FrameCount() + 1;  // it plays from the next frame on
    m_App->Step();
    EXPECT_EQ(system.ParticleCount(), 20u);
    EXPECT_TRUE(system.IsPlaying());
    // 151 frames in total, about 2.5 s: well past the end, so a second report would show up as
    // well.
    m_App->Step(150);
    EXPECT_EQ(Listener(system).Reports(), 1);
    ASSERT_FALSE(Listener(system).m_Frames.empty());
    // The +1 counts both the first and the last frame: a report in frame startFrame + 59 comes
    // after 60 frames, which is 1 s. The tolerance is two and a half frames.
    const float seconds = static_cast<float>(Listener(system).m_Frames[0] - startFrame + 1) / 60.0f;
    EXPECT_NEAR(seconds, 1.0f, 2.5f / 60.0f) << "the particles live 1 s";
    EXPECT_EQ(system.ParticleCount(), 0u);
    EXPECT_FALSE(system.IsAlive());
    EXPECT_FALSE(system.IsPlaying());
}

TEST_F(ParticleTest, StoppingWithClearReportsAtOnceWithoutClearAfterTheParticlesPlayOut) {
    // Looping streams: only a stop ends them.
    const auto stream = [](ParticleSystem& s) {
        s.SetLooping(true);
        s.SetRateOverTime(30.0f);
    };
    ParticleSystem& cleared = Make(stream);
    ParticleSystem& played = Make(stream);
    // Half a second at 30 per second gives about 15 particles, none old enough to expire.
    m_App->Step(30);
    ASSERT_GT(cleared.ParticleCount(), 10u);
    EXPECT_EQ(Listener(cleared).Reports() + Listener(played).Reports(), 0) << "looping systems go on";

    cleared.Stop(true, Stop::StopEmittingAndClear);
    played.Stop(true, Stop::StopEmitting);
    EXPECT_EQ(Listener(cleared).Reports(), 1) << "in the same call, before any frame";
    EXPECT_EQ(cleared.ParticleCount(), 0u);
    EXPECT_EQ(Listener(played).Reports(), 0);
    // Playing ends with the stop call, while alive lasts until the last particle is gone.
    EXPECT_FALSE(played.IsPlaying());
    EXPECT_TRUE(played.IsAlive()) << "its particles are still flying";

    const std::size_t left = played.ParticleCount();
    m_App->Step();
    // Fewer is allowed, since the oldest may expire in this frame; more would mean that emission
    // went on.
    EXPECT_LE(played.ParticleCount(), left) << "nothing new is emitted after a stop";
    // 70 frames exceed the 60 of a lifetime, so even the particle emitted last has expired.
    m_App->Step(70);
    EXPECT_EQ(Listener(played).Reports(), 1);
    EXPECT_EQ(Listener(cleared).Reports(), 1) << "still only once";
    EXPECT_FALSE(played.IsAlive());
}

TEST_F(ParticleTest, AParentReportsOnlyOnceTheSystemsBelowItAreDone) {
    // A flash of 1 s with sparks of 2 s below it: the effect is over when the sparks are.
    ParticleSystem& flash = Make();
    ParticleSystem& sparks =
        Make([](ParticleSystem& s) { s.SetStartLifetime(2.0f); }, &flash.GetSceneObject());
    // 1.5 s in: the flash's own particles ended at 1 s and the sparks have half a second left.
    m_App->Step(90);
    EXPECT_EQ(flash.ParticleCount(), 0u);
    EXPECT_EQ(Listener(flash).Reports(), 0) << "the sparks still fly";
    EXPECT_TRUE(flash.IsAlive());
    // 150 frames in total, 2.5 s, past the sparks' 2 s.
    m_App->Step(60);
    ASSERT_EQ(Listener(sparks).Reports(), 1);
    ASSERT_EQ(Listener(flash).Reports(), 1);
    // The parent must not lag a frame behind: the end of the child settles both in the same
    // update.
    EXPECT_EQ(Listener(flash).m_Frames[0], Listener(sparks).m_Frames[0])
        << "in the frame the last spark went";
}

TEST_F(ParticleTest, StopWithChildrenReachesTheSystemsBelowAndEachReportsToItsOwnObject) {
    // Both systems loop, so neither ends by itself and each report below comes from a Stop call.
    ParticleSystem& parent = Make([](ParticleSystem& s) { s.SetLooping(true); });
    ParticleSystem& child = Make([](ParticleSystem& s) { s.SetLooping(true); }, &parent.GetSceneObject());
    m_App->Step(5);

    parent.Stop(false, Stop::StopEmittingAndClear);
    EXPECT_EQ(parent.ParticleCount(), 0u);
    EXPECT_TRUE(child.IsPlaying()) << "without children the child goes on";
    // IsPlaying asks the systems below as well unless given false, so the stopped parent still
    // answers yes here and no on the next check.
    EXPECT_TRUE(parent.IsPlaying()) << "asked with children, the child still plays";
    EXPECT_FALSE(parent.IsPlaying(false));
    EXPECT_EQ(Listener(parent).Reports(), 0) << "waits for the child";
    // The child's end is the last thing the parent waited for, so both report inside this call
    // without a step.
    child.Stop(false, Stop::StopEmittingAndClear);
    EXPECT_EQ(Listener(child).Reports(), 1);
    EXPECT_EQ(Listener(parent).Reports(), 1) << "at once with the child's";

    parent.Play();
    EXPECT_TRUE(child.IsPlaying(false)) << "Play reaches the children too";
    m_App->Step();
    // One call now ends the whole tree, and each listener gets exactly one more report, not one
    // per system in it.
    parent.Stop(true, Stop::StopEmittingAndClear);
    EXPECT_EQ(Listener(parent).Reports(), 2);
    EXPECT_EQ(Listener(child).Reports(), 2);
    EXPECT_FALSE(parent.IsAlive());
}

TEST_F(ParticleTest, ClearOfAStoppedSystemIsItsEndAndClearOfAPlayingOneIsNot) {
    ParticleSystem& system = Make([](ParticleSystem& s) { s.SetLooping(true); });
    m_App->Step();
    // Removes the particles but leaves emission running, so an empty system that is still playing
    // has not ended.
    system.Clear();
    EXPECT_EQ(system.ParticleCount(), 0u);
    EXPECT_EQ(Listener(system).Reports(), 0) << "still emitting";
    // The burst is spent and the particles were cleared, so there is nothing to wait for and the
    // report comes inside the call.
    system.Stop();
    EXPECT_EQ(Listener(system).Reports(), 1) << "stopped with nothing left";
}

TEST_F(ParticleTest, ReactivatedEffectPlaysFromTheStartAndReportsAgain) {
    ParticleSystem& system = Make();
    StopListener& listener = Listener(system);
    listener.m_DeactivateOnStop = true;  // the pool's way of freeing an effect
    // 70 frames carry the effect past its 1 s life, after which the listener deactivates the
    // object from inside the report.
    m_App->Step(70);
    ASSERT_EQ(listener.Reports(), 1);
    EXPECT_FALSE(system.GetSceneObject().ActiveSelf());

    system.GetSceneObject().SetActive(true);
    EXPECT_TRUE(system.IsPlaying()) << "activation plays it";
    m_App->Step();
    EXPECT_EQ(system.ParticleCount(), 20u) << "the burst at time 0 again";
    // The system's clock restarts at zero as well; had it resumed, it would read more than 1 s.
    EXPECT_NEAR(system.Time(), 1.0f / 60.0f, 1e-5f);
    m_App->Step(70);
    EXPECT_EQ(listener.Reports(), 2);

    // Deactivated halfway: no report, and it comes back fresh.
    system.GetSceneObject().SetActive(true);
    // Half a lifetime, so the particles are still alive when the object is deactivated.
    m_App->Step(30);
    system.GetSceneObject().SetActive(false);
    EXPECT_EQ(listener.Reports(), 2);
    system.GetSceneObject().SetActive(true);
    m_App->Step();
    EXPECT_EQ(system.ParticleCount(), 20u) << "the old particles went with the deactivation";
    // Guards the access to particle 0 below.
    ASSERT_GT(system.ParticleCount(), 0u);
    // One frame old, so this is a new particle; one kept from before would be about half a second
    // old.
    EXPECT_NEAR(system.GetParticle(0).age, 1.0f / 60.0f, 1e-5f);
}

TEST_F(ParticleTest, AFailingListenerIsLoggedAndTheOthersStillHear) {
    // Fails in its report, to show that one listener's exception neither escapes from Stop nor
    // silences the next listener.
    class Throwing : public Component, public IParticleSystemStopped {
    public:
        void OnParticleSystemStopped() override { throw std::runtime_error("boom"); }
    };
    // Built by hand because Make adds its StopListener itself, which would put it ahead of the
    // throwing one.
    SceneObject* object = SceneObject::Create("Effect");
    auto* system = object->AddComponent<ParticleSystem>();
    system->SetStopAction(ParticleSystem::StopAction::Callback);
    object->AddComponent<Throwing>();  // ahead of the counting listener
    auto* listener = object->AddComponent<StopListener>();
    // Starts after the set-up, so that the single error expected below can come just from the
    // stop.
    LogCapture log;
    system->Stop(true, Stop::StopEmittingAndClear);
    EXPECT_EQ(listener->Reports(), 1);
    // One failure gives one entry, which names the callback, the object and the exception's text
    // so that the culprit can be found.
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("OnParticleSystemStopped"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("'Effect'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("boom"), std::string::npos) << errors[0];
}

TEST_F(ParticleTest, ACopyOfAPlayingEffectHasItsSettingsButPlaysOnItsOwn) {
    ParticleSystem& original = Make([](ParticleSystem& s) {
        // Half a second, 30 frames, for both duration and lifetime: short enough for original and
        // copy to end at clearly different steps.
        s.SetDuration(0.5f);
        s.SetStartLifetime(0.5f);
    });
    m_App->Step(10);
    SceneObject* copyObject = Instantiate(original.GetSceneObject());
    ASSERT_NE(copyObject, nullptr);
    auto* copy = copyObject->GetComponent<ParticleSystem>();
    ASSERT_NE(copy, nullptr);
    // Settings are copied but running state is not, so the copy starts empty and emits its own
    // burst in the next step.
    EXPECT_EQ(copy->ParticleCount(), 0u) << "live particles are not copied";
    EXPECT_EQ(copy->StartLifetime(), 0.5f);
    EXPECT_EQ(copy->GetStopAction(), ParticleSystem::StopAction::Callback);
    m_App->Step();
    EXPECT_EQ(copy->ParticleCount(), 20u) << "its own burst, from the start";
    // The original has now run 36 frames, past its 30, while the copy has run 26 and still has
    // particles.
    m_App->Step(25);
    EXPECT_EQ(Listener(original).Reports(), 1);
    EXPECT_EQ(Listener(*copy).Reports(), 0) << "started 11 frames later";
    // The copy reaches 36 frames too and reports to the listener on its own object, not to the
    // original's.
    m_App->Step(10);
    EXPECT_EQ(Listener(*copy).Reports(), 1);
}

TEST_F(ParticleTest, StopActionsDisableOrDestroyTheObjectOrLeaveItAlone) {
    using Action = ParticleSystem::StopAction;
    // A stop action with the state its object must be in afterwards.
    struct Case {
        Action action;
        bool active;
        bool exists;
    };
    // For Destroy the active flag is never checked, because the object no longer exists.
    const Case cases[] = {
        {Action::None, true, true}, {Action::Disable, false, true}, {Action::Destroy, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumToString(c.action));
        // The configure function runs after Make's defaults, so this replaces the Callback action
        // set there.
        ParticleSystem& system = Make([&](ParticleSystem& s) { s.SetStopAction(c.action); });
        // A Ref turns false once its object is destroyed. The plain reference to the system
        // dangles in the Destroy case and must not be used after the step.
        Ref<SceneObject> object = &system.GetSceneObject();
        m_App->Step(70);
        ASSERT_EQ(static_cast<bool>(object), c.exists);
        if (object) {
            EXPECT_EQ(object->ActiveSelf(), c.active);
            EXPECT_EQ(object->GetComponent<StopListener>()->Reports(), 0) << "only Callback reports";
        }
    }
}

TEST_F(ParticleTest, LocalParticlesMoveWithTheirObjectWorldParticlesStayWhereTheyWereEmitted) {
    // The reference return type is spelled out because a lambda otherwise returns by value, and
    // the test has to move the very system that Make created.
    const auto make = [this](ParticleSystem::SimulationSpace space) -> ParticleSystem& {
        return Make([space](ParticleSystem& s) {
            s.SetSimulationSpace(space);
            // Ten seconds of life and duration keep both bursts alive to the end, so the count is
            // 3 + 3.
            s.SetStartLifetime(10.0f);
            s.SetDuration(10.0f);
            s.Bursts() = {{0.0f, 3}, {0.5f, 3}};
        });
    };
    ParticleSystem& local = make(ParticleSystem::SimulationSpace::Local);
    ParticleSystem& world = make(ParticleSystem::SimulationSpace::World);
    m_App->Step();
    // The first burst has already been emitted at the origin when the objects move.
    local.GetTransform().SetPosition({5, 0, 0});
    world.GetTransform().SetPosition({5, 0, 0});
    m_App->Step(40);  // past the second burst, emitted where the objects are now

    ASSERT_EQ(local.ParticleCount(), 6u);
    ASSERT_EQ(world.ParticleCount(), 6u);
    int worldAtOrigin = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        // Positions are reported in world space in this mode too: each particle shows the object's
        // new place, even those emitted before the move.
        EXPECT_TRUE(math::ApproxEqual(local.GetParticle(i).position, {5, 0, 0}, 1e-4f));
        const Vec3 p = world.GetParticle(i).position;
        worldAtOrigin += math::ApproxEqual(p, {0, 0, 0}, 1e-4f) ? 1 : 0;
        // World particles may be in one of two places: the origin for the first burst, x = 5 for
        // the second. The count below makes sure that the split is even.
        EXPECT_TRUE(math::ApproxEqual(p, {0, 0, 0}, 1e-4f) || math::ApproxEqual(p, {5, 0, 0}, 1e-4f));
    }
    EXPECT_EQ(worldAtOrigin, 3) << "the first burst stayed behind";
}

TEST_F(ParticleTest, EmissionFollowsRateBurstsDurationLoopingDelayAndThePoolSize) {
    // One emission set-up, the frames to run it and the exact number of particles then alive.
    struct Case {
        const char* name;
        std::function<void(ParticleSystem&)> configure;
        int frames;
        std::size_t expected;
    };
    // No particle expires within a case and Make's burst of 20 is removed, so the live count
    // equals the number emitted. The zero-lifetime case does without this and keeps the burst, so
    // its expected 0 comes from the lifetime alone.
    const auto longLived = [](ParticleSystem& s) {
        s.SetStartLifetime(100.0f);
        s.Bursts().clear();
    };
    const Case cases[] = {
        {"rate 30 over a 1 s duration",
         [&](ParticleSystem& s) {
             longLived(s);
             // 90 frames are 1.5 s, but emission ends with the 1 s duration: 30 × 1 = 30.
             s.SetRateOverTime(30.0f);
         },
         90, 30},
        {"rate 30 half way",
         [&](ParticleSystem& s) {
             longLived(s);
             // Half a second at 30 per second gives 15.
             s.SetRateOverTime(30.0f);
         },
         30, 15},
        {"looping rate goes on",
         [&](ParticleSystem& s) {
             longLived(s);
             s.SetRateOverTime(30.0f);
             // Looping lifts the limit of the duration: 2 s × 30 = 60.
             s.SetLooping(true);
         },
         120, 60},
        {"bursts at 0 and 0.5 s",
         [&](ParticleSystem& s) {
             longLived(s);
             // 45 frames are 0.75 s, so both bursts have fired: 4 + 6 = 10.
             s.Bursts() = {{0.0f, 4}, {0.5f, 6}};
         },
         45, 10},
        {"a burst after the duration never comes",
         [&](ParticleSystem& s) {
             longLived(s);
             // 1.5 s lies beyond the 1 s duration, and without looping the second burst is never
             // reached.
             s.Bursts() = {{0.0f, 4}, {1.5f, 6}};
         },
         120, 4},
        {"looping repeats the bursts each cycle",
         [&](ParticleSystem& s) {
             longLived(s);
             s.Bursts() = {{0.0f, 4}};
             // In 2.5 s cycles start at 0, 1 and 2 s, each with a burst of 4, giving 12.
             s.SetLooping(true);
         },
         150, 12},
        {"start delay holds the burst back",
         [&](ParticleSystem& s) {
             longLived(s);
             s.Bursts() = {{0.0f, 4}};
             // 29 frames are 0.483 s, just short of the delay.
             s.SetStartDelay(0.5f);
         },
         29, 0},
        {"start delay, then the burst",
         [&](ParticleSystem& s) {
             longLived(s);
             s.Bursts() = {{0.0f, 4}};
             // 31 frames are 0.517 s, just past the delay; with the case before, this pins the
             // burst to within two frames.
             s.SetStartDelay(0.5f);
         },
         31, 4},
        {"the pool caps the count",
         [&](ParticleSystem& s) {
             longLived(s);
             s.Bursts() = {{0.0f, 50}};
             // The burst asks for 50 and stops at the limit of 8; the rest are dropped, not
             // emitted later.
             s.SetMaxParticles(8);
         },
         5, 8},
        {"a lifetime of zero emits nothing", [](ParticleSystem& s) { s.SetStartLifetime(0.0f); }, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem& system = Make(c.configure);
        m_App->Step(c.frames);
        EXPECT_EQ(system.ParticleCount(), c.expected);
        // Removed after each case, so that long-lived systems do not pile up in the scene.
        Destroy(system.GetSceneObject());
    }
}

TEST_F(ParticleTest, SizeColourAndGravityFollowTheParticlesAge) {
    ParticleSystem& system = Make([](ParticleSystem& s) {
        s.SetStartSize(2.0f);
        s.SetStartColor(Rgba32{200, 100, 50, 255});
        // Factors on the start size at birth and at death, with a straight line between them.
        s.SizeOverLife() = {1.0f, 0.0f};
        // Channels multiply the start colour. At half life red is 200 × 0.5 = 100, green stays at
        // 100 × 1 and alpha is halved.
        s.ColorOverLife() = {Rgba32{255, 255, 255, 255}, Rgba32{0, 255, 255, 0}};
        s.SetGravityModifier(1.0f);
        s.SetSimulationSpace(ParticleSystem::SimulationSpace::World);
        s.Bursts() = {{0.0f, 1}};
    });
    m_App->Step(30);  // half a second of a 1 s life
    ASSERT_EQ(system.ParticleCount(), 1u);
    const ParticleSystem::Particle p = system.GetParticle(0);
    EXPECT_NEAR(p.age, 0.5f, 1e-4f);
    EXPECT_NEAR(p.size, 1.0f, 1e-4f) << "halfway from 2 × 1 to 2 × 0";
    EXPECT_NEAR(p.color.r, 100.0f / 255.0f, 1e-3f);
    EXPECT_NEAR(p.color.g, 100.0f / 255.0f, 1e-3f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-3f);
    // Falling from rest for 0.5 s: about g t² / 2 (stepped, so within a frame's worth).
    EXPECT_NEAR(p.position.y, -0.5f * 9.81f * 0.25f, 0.05f);
    // Each step adds the same share of gravity, so the speed comes to 4.905 however the time is
    // divided and the tolerance can be tight. Position depends on whether speed or place is
    // updated first, a difference of up to 9.81 × 0.5 / 120 = 0.041.
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-3f);
}

TEST_F(ParticleTest, ShapesAimAlongTheObjectAndSeededRunsRepeat) {
    const auto cone = [](ParticleSystem& s) {
        // Radius 0.5 for the base disc and 30 degrees measured from the axis to the side, not
        // across the whole cone.
        s.GetShape() = {ParticleSystem::ShapeType::Cone, 0.5f, 30.0f};
        s.SetStartSpeed(2.0f);
        s.SetSimulationSpace(ParticleSystem::SimulationSpace::World);
        s.Bursts() = {{0.0f, 200}};
    };
    // Emits one burst below a turned parent and returns the particles after a single frame.
    const auto emit = [&](const std::function<void(ParticleSystem&)>& configure) {
        SceneObject* holder = SceneObject::Create("Holder");
        holder->GetTransform().SetEulerAngles({0, 90, 0});  // +z now points along world +x
        ParticleSystem& system = Make(configure, holder);
        m_App->Step();
        // The particles are copied out first, because destroying the holder takes the system below
        // it along.
        std::vector<ParticleSystem::Particle> out;
        for (std::size_t i = 0; i < system.ParticleCount(); ++i)
            out.push_back(system.GetParticle(i));
        Destroy(*holder);
        return out;
    };

    // Reseeded right before emitting, so that the repeat further down starts from the same random
    // state.
    Random::Seed(11);
    const auto first = emit(cone);
    ASSERT_EQ(first.size(), 200u);
    float widest = 0.0f;
    for (const auto& p : first) {
        const Vec3 d = glm::normalize(p.velocity);
        // The axis points along world +x, so the x component of the direction is the cosine of the
        // angle. Rounding can push it slightly past 1, where acos gives NaN, hence the clamp.
        const float angle = glm::degrees(std::acos(std::clamp(d.x, -1.0f, 1.0f)));
        EXPECT_LE(angle, 30.0f + 1e-3f);
        widest = std::max(widest, angle);
        // Emitted from a disc of radius 0.5 across the turned z axis (x = 0 at birth).
        const Vec3 start = p.position - p.velocity * p.age;
        EXPECT_NEAR(start.x, 0.0f, 1e-4f);
        EXPECT_LE(std::hypot(start.y, start.z), 0.5f + 1e-4f);
    }
    // A bug that sent each particle straight along the axis would pass the upper limit, so some
    // must come near the edge.
    EXPECT_GT(widest, 20.0f) << "the cone is used, not just its axis";

    Random::Seed(11);
    const auto again = emit(cone);
    ASSERT_EQ(again.size(), first.size());
    // Compared exactly, without a tolerance: the same seed and the same calls must give identical
    // numbers.
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(again[i].position, first[i].position) << i;

    const auto sphere = emit([](ParticleSystem& s) {
        s.GetShape() = {ParticleSystem::ShapeType::Sphere, 1.0f, 0.0f};
        s.SetStartSpeed(1.0f);
        s.Bursts() = {{0.0f, 200}};
    });
    Vec3 mean(0.0f);
    for (const auto& p : sphere) {
        // Moving back along the velocity by the age gives the birth position, which holds because
        // no gravity bends the path.
        const Vec3 start = p.position - p.velocity * p.age;
        EXPECT_LE(glm::length(start), 1.0f + 1e-4f);
        EXPECT_NEAR(glm::length(p.velocity), 1.0f, 1e-4f);
        // Too close to the centre the outward direction is lost in rounding, and at the centre
        // itself normalizing would divide by zero.
        if (glm::length(start) > 1e-3f) {
            EXPECT_GT(glm::dot(glm::normalize(start), p.velocity), 0.999f) << "flying outwards";
        }
        mean += glm::normalize(p.velocity);
    }
    // Evenly spread directions nearly cancel out over 200 particles, while emission over half a
    // sphere would leave a mean of about 0.5.
    EXPECT_LT(glm::length(mean / 200.0f), 0.2f) << "every way, not one side";
}

TEST_F(ParticleTest, SceneFileSetsEveryDesignerField) {
    // Compares the component with values written in the scene file, so the two must be changed
    // together.
    SceneObject* sparks = m_App->GetWorld().ActiveScene().FindRoot("Sparks");
    ASSERT_NE(sparks, nullptr);
    auto* s = sparks->GetComponent<ParticleSystem>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Duration(), 2.0f);
    EXPECT_TRUE(s->Looping());
    EXPECT_FALSE(s->PlayOnEnable());
    EXPECT_EQ(s->StartDelay(), 0.25f);
    EXPECT_EQ(s->StartLifetime(), 0.75f);
    EXPECT_EQ(s->StartSpeed(), 3.0f);
    EXPECT_EQ(s->StartSize(), 0.5f);
    EXPECT_EQ(s->StartColor(), (Rgba32{255, 200, 80, 255}));
    EXPECT_EQ(s->SizeOverLife().m_End, 0.0f);
    EXPECT_EQ(s->ColorOverLife().m_End, (Rgba32{255, 255, 255, 0}));
    EXPECT_EQ(s->GravityModifier(), 1.0f);
    EXPECT_EQ(s->RateOverTime(), 0.0f);
    // Stops here on a wrong count, since the next checks index the second burst.
    ASSERT_EQ(s->Bursts().size(), 2u);
    EXPECT_EQ(s->Bursts()[1].m_Time, 0.5f);
    EXPECT_EQ(s->Bursts()[1].m_Count, 5);
    EXPECT_EQ(s->GetShape().m_ShapeType, ParticleSystem::ShapeType::Sphere);
    EXPECT_EQ(s->GetShape().m_Radius, 0.2f);
    EXPECT_EQ(s->GetSimulationSpace(), ParticleSystem::SimulationSpace::World);
    EXPECT_EQ(s->MaxParticles(), 64);
    EXPECT_EQ(s->GetStopAction(), ParticleSystem::StopAction::Callback);
    ASSERT_TRUE(s->GetMaterial());

    // Play on enable is off: activation alone emits nothing; Play does (after the delay).
    sparks->SetActive(true);
    m_App->Step(30);
    EXPECT_EQ(s->ParticleCount(), 0u);
    s->Play();
    // The delay of 0.25 s is 15 frames, so the 16th is past it. The first burst has fired, while
    // the second, 0.5 s later, has not.
    m_App->Step(16);
    EXPECT_EQ(s->ParticleCount(), 20u);
}

}  // namespace
}  // namespace engine::test

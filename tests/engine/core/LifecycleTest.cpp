/*
 * Steps a small test application one frame at a time and checks which lifecycle hooks run, and in
 * what order. Probe components append "object:hook" entries to the shared Journal(), and a test
 * clears it before the part it wants to check, so the exact match sees that stretch alone. Destroy
 * only queues its target; the teardown hooks come at the end of the next Step. After that a raw
 * pointer to the target must not be used, so the tests hold a Ref wherever they ask whether
 * something is gone.
 */
#include "TestComponents.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LifecycleTest : public ::testing::Test {
protected:
    // Built anew for each test, since the test framework makes one fixture object per test.
    TestApp app;
};

TEST_F(LifecycleTest, HooksRunInFrameOrderAndDestroyWaitsForTheEndOfTheFrame) {
    SceneObject* object = SceneObject::Create("A");
    Probe* probe = object->AddComponent<Probe>();
    // Both hooks have already run inside AddComponent, before any frame; OnStart waits for the
    // first Step.
    EXPECT_THAT(Journal(), ElementsAre("A:OnCreate", "A:OnEnable"));

    Journal().clear();
    app.Step();
    EXPECT_THAT(Journal(), ElementsAre("A:OnStart", "A:OnUpdate", "A:OnLateUpdate"));

    Journal().clear();
    app.Step();
    EXPECT_THAT(Journal(), ElementsAre("A:OnUpdate", "A:OnLateUpdate"));

    // Taken while the targets are alive, because the raw pointers cannot show later that their
    // targets are gone.
    Ref<SceneObject> objectRef = object;
    Ref<Probe> probeRef = probe;
    Journal().clear();
    Destroy(*object);
    EXPECT_TRUE(objectRef) << "Destroy takes effect at the end of the frame";
    app.Step();
    // The doomed object still gets a full frame of updates, and OnDisable comes before OnDestroy.
    EXPECT_THAT(Journal(), ElementsAre("A:OnUpdate", "A:OnLateUpdate", "A:OnDisable", "A:OnDestroy"));
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(probeRef.Get(), nullptr);
}

TEST_F(LifecycleTest, DestroyTakesChildrenAndRunsEachOnDestroyOnce) {
    SceneObject* parent = SceneObject::Create("P");
    parent->AddComponent<Probe>();
    SceneObject* child = SceneObject::Create("C", parent);
    child->AddComponent<Probe>();
    Ref<SceneObject> childRef = child;
    app.Step();

    Journal().clear();
    Destroy(*child);  // queued twice: as itself and with its parent
    Destroy(*parent);
    Destroy(*parent);
    app.Step();
    // Each phase covers all objects before the next begins, so C's OnUpdate comes before P's
    // OnLateUpdate. Three Destroy calls still give one OnDisable and OnDestroy per probe, with the
    // child torn down before its parent.
    EXPECT_THAT(Journal(), ElementsAre("P:OnUpdate", "C:OnUpdate", "P:OnLateUpdate", "C:OnLateUpdate",
                                       "C:OnDisable", "C:OnDestroy", "P:OnDisable", "P:OnDestroy"));
    EXPECT_FALSE(childRef);
    EXPECT_EQ(app.GetWorld().ActiveScene().RootCount(), 0u);
}

// Destroys what it names from its own OnDestroy: an object, and a component of another object.
class Dooms : public Probe {
public:
    Ref<SceneObject> m_Object;
    Ref<Component> m_Component;

protected:
    // The base hook goes first so that the journal still gets its entry. Get() gives null for an
    // unset or already destroyed target, which is then skipped.
    void OnDestroy() override {
        Probe::OnDestroy();
        if (SceneObject* o = m_Object.Get())
            Destroy(*o);
        if (Component* c = m_Component.Get())
            Destroy(*c);
    }
};

TEST_F(LifecycleTest, WhatAnOnDestroyDestroysIsGoneByTheEndOfTheSameFrame) {
    // A chain three deep: A's OnDestroy takes B and C's probe, B's takes D. A single pass over
    // the queue would leave B, D and the probe alive for one more frame, updated once more.
    SceneObject* a = SceneObject::Create("A");
    SceneObject* b = SceneObject::Create("B");
    SceneObject* c = SceneObject::Create("C");
    SceneObject* d = SceneObject::Create("D");
    Dooms* first = a->AddComponent<Dooms>();
    Dooms* second = b->AddComponent<Dooms>();
    Probe* probe = c->AddComponent<Probe>();
    d->AddComponent<Probe>();
    first->m_Object = b;
    first->m_Component = probe;
    second->m_Object = d;
    // C is left out because only its probe is destroyed; the object itself has to survive.
    const Ref<SceneObject> refs[] = {a, b, d};
    const Ref<Probe> probeRef = probe;
    // This frame lets all the components start, so the next one tests destruction alone.
    app.Step();

    Destroy(*a);
    app.Step();
    for (const Ref<SceneObject>& ref : refs)
        EXPECT_FALSE(ref) << "still alive after the frame that destroyed it";
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(c->ComponentCount(), 0u);

    Journal().clear();
    app.Step();
    // C is the one object left and it has no components, so a frame adds nothing to the journal.
    EXPECT_THAT(Journal(), ElementsAre()) << "nothing destroyed is updated again";
    EXPECT_EQ(app.GetWorld().ActiveScene().RootCount(), 1u) << "only C stays";
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    // Spawns once: without the done flag the second Step would create another "Late" and add its
    // OnCreate and OnEnable to the journal. It writes no entries itself, so those seen belong to
    // the spawned probe.
    struct Spawner : Component {
        bool done = false;
        void OnUpdate() override {
            if (done)
                return;
            done = true;
            SceneObject::Create("Late")->AddComponent<Probe>();
        }
    };
    SceneObject::Create("S")->AddComponent<Spawner>();
    app.Step();
    EXPECT_THAT(Journal(), ElementsAre("Late:OnCreate", "Late:OnEnable"))
        << "no per-frame hooks before it starts";
    Journal().clear();
    app.Step();
    EXPECT_THAT(Journal(), ElementsAre("Late:OnStart", "Late:OnUpdate", "Late:OnLateUpdate"));
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    SceneObject* object = SceneObject::Create("A");
    Probe* probe = object->AddComponent<Probe>();
    app.Step();
    Journal().clear();
    Destroy(*probe);
    app.Step();
    EXPECT_THAT(Journal(), ElementsAre("A:OnUpdate", "A:OnLateUpdate", "A:OnDisable", "A:OnDestroy"));
    // The object pointer is still good after the Step because only the component was queued.
    EXPECT_EQ(object->ComponentCount(), 0u);
    EXPECT_EQ(object->GetComponent<Probe>(), nullptr);
}

TEST_F(LifecycleTest, ActivationFollowsTheHierarchy) {
    SceneObject* parent = SceneObject::Create("P");
    SceneObject* child = SceneObject::Create("C", parent);
    SceneObject* grandchild = SceneObject::Create("G", child);
    child->AddComponent<Probe>();
    grandchild->AddComponent<Probe>();
    app.Step();

    Journal().clear();
    parent->SetActive(false);
    // SetActive runs the hooks at once, without a Step, going down from child to grandchild. P has
    // no probe and so leaves no entry.
    EXPECT_THAT(Journal(), ElementsAre("C:OnDisable", "G:OnDisable"));
    // ActiveSelf is the object's own switch, which the parent does not touch; ActiveInHierarchy
    // also needs the ancestors to be active.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    app.Step();
    // The journal was not cleared after SetActive, so the same two entries mean that the frame
    // added none.
    EXPECT_THAT(Journal(), ElementsAre("C:OnDisable", "G:OnDisable")) << "inactive objects get no updates";

    // A child switched off on its own stays off when its parent comes back.
    grandchild->SetActive(false);
    Journal().clear();
    parent->SetActive(true);
    EXPECT_THAT(Journal(), ElementsAre("C:OnEnable"));
    EXPECT_FALSE(grandchild->ActiveInHierarchy());

    Journal().clear();
    grandchild->SetActive(true);
    parent->SetActive(true);  // no change, no hooks
    EXPECT_THAT(Journal(), ElementsAre("G:OnEnable"));
}

TEST_F(LifecycleTest, DisabledComponentsSkipUpdatesAndStartWhenFirstEnabled) {
    SceneObject* object = SceneObject::Create("A");
    Probe* probe = object->AddComponent<Probe>();
    probe->SetEnabled(false);
    app.Step();
    // Disabled before its first frame, the probe has its OnEnable and OnDisable but no OnStart.
    // That hook stays pending until a frame finds the component enabled.
    EXPECT_THAT(Journal(), ElementsAre("A:OnCreate", "A:OnEnable", "A:OnDisable"));
    Journal().clear();
    probe->SetEnabled(true);
    app.Step();
    EXPECT_THAT(Journal(), ElementsAre("A:OnEnable", "A:OnStart", "A:OnUpdate", "A:OnLateUpdate"));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectIsCreatedButNotEnabled) {
    SceneObject* object = SceneObject::Create("A");
    object->SetActive(false);
    object->AddComponent<Probe>();
    app.Step();
    // Unlike a component disabled after it was added, this one never saw OnEnable, because its
    // object was already inactive when AddComponent ran.
    EXPECT_THAT(Journal(), ElementsAre("A:OnCreate"));
    Journal().clear();
    object->SetActive(true);
    app.Step();
    EXPECT_THAT(Journal(), ElementsAre("A:OnEnable", "A:OnStart", "A:OnUpdate", "A:OnLateUpdate"));
}

TEST_F(LifecycleTest, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Component {
        void OnUpdate() override { throw std::runtime_error("boom"); }
    };
    LogCapture log;
    // Bad is created before Good, so Good's later count of 2 shows that the throw did not cut the
    // frame short.
    SceneObject::Create("Bad")->AddComponent<Thrower>();
    SceneObject::Create("Good")->AddComponent<Probe>();
    app.Step(2);
    // One error for each of the two frames: a throwing component stays in the update loop and is
    // called again.
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
    EXPECT_THAT(log.Texts(LogLevel::Error)[0], ::testing::HasSubstr("boom"));
    EXPECT_THAT(log.Texts(LogLevel::Error)[0], ::testing::HasSubstr("'Bad'"));
    EXPECT_EQ(SceneObject::Create("x") != nullptr, true);
    EXPECT_EQ(app.GetWorld().FindFirstObjectOfType<Probe>()->m_Updates, 2);
}

TEST_F(LifecycleTest, RefReadsEmptyOnceItsTargetIsDestroyed) {
    SceneObject* object = SceneObject::Create("A");
    Pinger* pinger = object->AddComponent<Pinger>();
    // The same component is held through an interface and through its base class, to show that a
    // Ref empties whatever static type it was made with.
    Ref<IPing> asInterface = static_cast<IPing*>(pinger);
    Ref<Component> asBase = pinger;
    Ref<SceneObject> copy = object;
    EXPECT_EQ(asInterface.Get(), pinger);
    EXPECT_EQ(asBase.Get(), pinger);
    Destroy(*object);
    app.Step();
    EXPECT_FALSE(asInterface);
    EXPECT_FALSE(asBase);
    EXPECT_FALSE(copy);
    // A Ref that was never assigned reads as null too.
    EXPECT_THAT(Ref<Probe>(), ::testing::Property(&Ref<Probe>::Get, nullptr));
}

TEST_F(LifecycleTest, CoroutinesResumeAfterUpdatesAndBeforeLateUpdates) {
    struct Blinker : Component {
        // StartCoroutine runs the body up to its first co_await, so "co:first" lands during
        // OnStart, ahead of "update". The endless loop is fine because each pass suspends until
        // the next frame.
        Coroutine Blink() {
            Journal().push_back("co:first");
            for (;;) {
                co_await NextFrame{};
                Journal().push_back("co:resume");
            }
        }
        void OnStart() override { StartCoroutine(Blink()); }
        void OnUpdate() override { Journal().push_back("update"); }
        void OnLateUpdate() override { Journal().push_back("late"); }
    };
    SceneObject* object = SceneObject::Create("B");
    object->AddComponent<Blinker>();
    app.Step(2);
    EXPECT_THAT(Journal(), ElementsAre("co:first", "update", "late", "update", "co:resume", "late"));

    // Deactivating the object ends its routines.
    Journal().clear();
    object->SetActive(false);
    object->SetActive(true);
    app.Step();
    // The component is enabled again, but OnStart does not run a second time, so nothing restarts
    // the routine and neither "co:" entry appears.
    EXPECT_THAT(Journal(), ElementsAre("update", "late"));
}

TEST_F(LifecycleTest, AsyncTextRequestCompletesOnALaterFrame) {
    struct Loader : Component {
        TextRequest request;
        // Starts as true so that the check after the frames fails if OnStart never ran.
        bool doneInStart = true;
        int doneAtUpdate = -1;
        int updates = 0;
        void OnStart() override {
            request = Resources::RequestTextAsync("params/Tuning");
            doneInStart = request.IsDone();
        }
        void OnUpdate() override {
            ++updates;
            // Records only the first update that finds the request done. Frame 1 leaves -1, frame
            // 2 stores 2, and frame 3 no longer passes the test for a negative value.
            if (doneAtUpdate < 0 && request.IsDone())
                doneAtUpdate = updates;
        }
    };
    Loader* loader = SceneObject::Create("L")->AddComponent<Loader>();
    app.Step(3);
    EXPECT_FALSE(loader->doneInStart);
    EXPECT_EQ(loader->doneAtUpdate, 2) << "made in frame 1, complete at the start of frame 2";
    EXPECT_TRUE(loader->request.Succeeded());
    EXPECT_THAT(loader->request.Text(), ::testing::HasSubstr("m_Speed"));
}

TEST_F(LifecycleTest, ShutdownDestroysEveryScene) {
    SceneObject* kept = SceneObject::Create("Kept");
    kept->AddComponent<Probe>();
    DontDestroyOnLoad(*kept);
    SceneObject::Create("Local")->AddComponent<Probe>();
    app.Step();
    Journal().clear();
    app.GetWorld().Shutdown();
    // Shutdown runs the hooks itself, with no Step. Kept was created first but goes last, after
    // the active scene's Local.
    EXPECT_THAT(Journal(),
                ElementsAre("Local:OnDisable", "Local:OnDestroy", "Kept:OnDisable", "Kept:OnDestroy"));
}

}  // namespace
}  // namespace engine::test

#include "TestComponents.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace engine::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

class SceneTest : public ::testing::Test {
protected:
    TestApp app;
    World& world() { return app.GetWorld(); }
};

TEST_F(SceneTest, SwitchHappensAtTheEndOfTheFrameAndSurvivorsStay) {
    ASSERT_TRUE(world().LoadSceneNow(0));
    // A Ref tests false once its object is destroyed, so it can be checked after the switch, when
    // a raw pointer would dangle.
    Ref<SceneObject> controller = world().ActiveScene().Find("Controller");
    Ref<Probe> keeper = world().PersistentScene().FindRoot("Keeper")->GetComponent<Probe>();
    ASSERT_TRUE(controller && keeper);
    app.Step();

    // Drops what the load and the first frame recorded, leaving the journal to show the switch
    // alone.
    Journal().clear();
    LoadScene("Second");
    LoadScene("Second");  // repeating until the switch happens is harmless
    EXPECT_EQ(world().ActiveScene().Name(), "First");
    app.Step();
    // Requesting the scene that is already active is not ignored; the next Step replaces it with a
    // new instance.
    world().RequestSceneLoad(1);
    EXPECT_EQ(world().ActiveScene().Name(), "Second");
    EXPECT_FALSE(controller);
    EXPECT_TRUE(keeper);
    // Exactly one entry shows that the two requests above led to a single teardown.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "first:OnDestroy"), 1);
    EXPECT_THAT(Journal(), Not(Contains("keeper:OnDestroy")));
    EXPECT_THAT(Journal(), Contains("second:OnCreate"));

    // The repeated request from after the switch loads the same scene again, freshly.
    Ref<SceneObject> second = world().ActiveScene().Find("Second");
    app.Step();
    EXPECT_FALSE(second);
    EXPECT_TRUE(world().ActiveScene().Find("Second"));
    EXPECT_TRUE(keeper);
}

TEST_F(SceneTest, LaterRequestInTheSameFrameReplacesTheEarlierOne) {
    ASSERT_TRUE(world().LoadSceneNow(1));
    // Requests by index and by name compete for the same pending switch, and the last one made
    // wins.
    world().RequestSceneLoad(0);
    world().RequestSceneLoad("Second");
    app.Step();
    EXPECT_EQ(world().ActiveScene().Name(), "Second");
    EXPECT_FALSE(world().ActiveScene().Find("Controller"));
}

TEST_F(SceneTest, UnknownScenesAreErrorsAndNothingChanges) {
    ASSERT_TRUE(world().LoadSceneNow(1));
    LogCapture log;
    world().RequestSceneLoad("Nowhere");
    app.Step();
    world().RequestSceneLoad(7);
    app.Step();
    EXPECT_EQ(world().ActiveScene().Name(), "Second");
    // The list holds 3 scenes, so valid indices run from 0 to 2.
    EXPECT_THAT(log.Texts(LogLevel::Error), ElementsAre("no scene named 'Nowhere' in the scene list",
                                                        "no scene at index 7 of the scene list (3 scenes)"));
}

TEST_F(SceneTest, ABrokenSceneLoadsEmptyWithOneClearErrorAndStopsTheRun) {
    ASSERT_TRUE(world().LoadSceneNow(1));
    LogCapture log;
    world().RequestSceneLoad("Broken");
    app.Step(5);
    EXPECT_EQ(world().ActiveScene().Name(), "Broken");
    EXPECT_EQ(world().ActiveScene().RootCount(), 0u);
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], ::testing::HasSubstr("scene 'Broken' could not be loaded"));
    EXPECT_THAT(errors[0],
                ::testing::HasSubstr("Broken.json: object 'A', field 'Probe.m_Tag': expected a string"));
    // A listed scene is one the game needs: no empty world is played on.
    EXPECT_EQ(app.App().StartFailure(), errors[0]);
    EXPECT_TRUE(app.App().IsQuitRequested());
    EXPECT_EQ(app.App().ExitStatus(), 1);
    EXPECT_FALSE(app.App().Tick());
}

TEST_F(SceneTest, LookupsFollowPreOrderAndSkipInactiveObjects) {
    // Root(P1) -> A(P2, Pinger) -> A1(P3) ; Root -> B(inactive, P4) ; Root -> C(P5)
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* a = SceneObject::Create("A", root);
    SceneObject* a1 = SceneObject::Create("A1", a);
    SceneObject* b = SceneObject::Create("B", root);
    SceneObject* c = SceneObject::Create("C", root);
    // Filled in the order root, a, a1, b, c, which is also pre-order, so the indices 0 to 4 give
    // the expected search order.
    std::vector<Probe*> probes;
    for (SceneObject* o : {root, a, a1, b, c})
        probes.push_back(o->AddComponent<Probe>());
    auto* pinger = a->AddComponent<Pinger>();
    pinger->m_Value = 7;
    b->SetActive(false);

    EXPECT_EQ(root->GetComponentInChildren<Probe>(), probes[0]);
    EXPECT_EQ(root->GetComponentInChildren<Pinger>(), pinger);
    EXPECT_EQ(root->GetComponentInChildren<IPing>()->Ping(), 7) << "interfaces are found like classes";
    EXPECT_THAT(root->GetComponentsInChildren<Probe>(),
                ElementsAre(probes[0], probes[1], probes[2], probes[4]));
    EXPECT_THAT(root->GetComponentsInChildren<Probe>(true),
                ElementsAre(probes[0], probes[1], probes[2], probes[3], probes[4]));
    // The search includes the starting object, and since b is inactive, even its own Probe is
    // passed over unless inactive objects are asked for.
    EXPECT_EQ(b->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(b->GetComponentInChildren<Probe>(true), probes[3]);
    EXPECT_EQ(b->GetComponent<Probe>(), probes[3]) << "an object's own lookup ignores activity";
    // Lookup on an object does not climb: the Pinger sits on its parent A.
    EXPECT_EQ(a1->GetComponent<IPing>(), nullptr);

    // FindFirstObjectOfType: the first active and enabled one, then the persistent scene.
    EXPECT_EQ(FindFirstObjectOfType<Probe>(), probes[0]);
    probes[0]->SetEnabled(false);
    EXPECT_EQ(FindFirstObjectOfType<Probe>(), probes[1]);
    // Switching A off also hides A1 beneath it. Probe 0 is disabled and B is inactive, so of the
    // five only C's Probe is left; the Pinger on A drops out as well.
    a->SetActive(false);
    EXPECT_EQ(FindFirstObjectOfType<Probe>(), probes[4]);
    EXPECT_EQ(FindFirstObjectOfType<IPing>(), nullptr);
    SceneObject* service = SceneObject::Create("Service");
    auto* survivorPing = service->AddComponent<Pinger>();
    DontDestroyOnLoad(*service);
    EXPECT_EQ(FindFirstObjectOfType<IPing>(), survivorPing);
}

TEST_F(SceneTest, TransformFollowsTheLeftHandedFrame) {
    SceneObject* parent = SceneObject::Create("Parent");
    SceneObject* child = SceneObject::Create("Child", parent);
    parent->GetTransform().SetLocalEulerAngles({0, 90, 0});
    child->GetTransform().SetLocalPosition({0, 0, 1});
    Transform& t = child->GetTransform();
    // The parent's yaw of 90 degrees turns the child's local (0, 0, 1) into (1, 0, 0).
    EXPECT_TRUE(math::ApproxEqual(t.Position(), {1, 0, 0}));
    EXPECT_TRUE(math::ApproxEqual(t.Forward(), {1, 0, 0}));
    EXPECT_TRUE(math::ApproxEqual(t.Right(), {0, 0, -1}));
    EXPECT_TRUE(math::ApproxEqual(parent->GetTransform().TransformDirection({0, 0, 1}), {1, 0, 0}));

    parent->GetTransform().SetLocalPosition({10, 0, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    // The offset doubles with the scale: 10 + 2 * 1 = 12 along x.
    EXPECT_TRUE(math::ApproxEqual(t.Position(), {12, 0, 0}));
    // The way back undoes each step: (12 - 10) / 2 = 1 along x, which the inverse yaw turns to z.
    EXPECT_TRUE(math::ApproxEqual(parent->GetTransform().InverseTransformPoint(t.Position()), {0, 0, 1}));
    EXPECT_TRUE(math::ApproxEqual(parent->GetTransform().TransformDirection({0, 0, 1}), {1, 0, 0}))
        << "directions ignore scale";

    // Reparenting keeps the world placement unless asked not to.
    t.SetParent(nullptr);
    EXPECT_TRUE(math::ApproxEqual(t.Position(), {12, 0, 0}));
    EXPECT_TRUE(math::ApproxEqual(t.LossyScale(), {2, 2, 2}));
    EXPECT_TRUE(math::ApproxEqual(t.Rotation(), math::FromEulerDegrees({0, 90, 0})));
    // With false the local values stay and the world placement moves: local (12, 0, 0) is now
    // scaled to 24, turned to -z and shifted by 10, giving world (10, 0, -24).
    t.SetParent(&parent->GetTransform(), false);
    EXPECT_TRUE(math::ApproxEqual(t.LocalPosition(), {12, 0, 0}));
    EXPECT_EQ(parent->ChildCount(), 1u);

    t.SetPosition({0, 5, 0});
    EXPECT_TRUE(math::ApproxEqual(t.Position(), {0, 5, 0}, 1e-4f));
    t.LookAt({0, 5, 10});
    EXPECT_TRUE(math::ApproxEqual(t.Forward(), {0, 0, 1}, 1e-5f));

    LogCapture log;
    // Would close a loop, as t already hangs under parent. The call logs one error and leaves the
    // hierarchy as it was.
    parent->GetTransform().SetParent(&t);
    EXPECT_EQ(parent->Parent(), nullptr) << "an object cannot go under its own child";
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

// World matrices are kept between asks; every way of moving something above a kept one must
// drop it. The oracle multiplies the chain afresh from the local values.
TEST_F(SceneTest, KeptWorldMatricesFollowEveryMoveAboveThem) {
    auto fresh = [](const Transform& t) {
        Mat4 m(1.0f);
        for (const Transform* at = &t; at != nullptr; at = at->Parent())
            m = glm::translate(Mat4(1.0f), at->LocalPosition()) * glm::mat4_cast(at->LocalRotation()) *
                glm::scale(Mat4(1.0f), at->LocalScale()) * m;
        return m;
    };
    auto same = [](const Mat4& a, const Mat4& b) {
        for (int c = 0; c < 4; ++c)
            if (!math::ApproxEqual(Vec3(a[c]), Vec3(b[c]), 1e-4f) || std::abs(a[c].w - b[c].w) > 1e-4f)
                return false;
        return true;
    };
    SceneObject* top = SceneObject::Create("Top");
    SceneObject* middle = SceneObject::Create("Middle", top);
    SceneObject* leaf = SceneObject::Create("Leaf", middle);
    SceneObject* other = SceneObject::Create("Other");
    other->GetTransform().SetLocalPosition({0, -3, 7});
    leaf->GetTransform().SetLocalPosition({0, 0, 1});
    Transform& t = leaf->GetTransform();
    const struct {
        const char* name;
        std::function<void()> move;
    } moves[] = {
        {"the top's local position", [&] { top->GetTransform().SetLocalPosition({4, 0, 0}); }},
        {"the top's local turn", [&] { top->GetTransform().SetLocalEulerAngles({0, 90, 0}); }},
        {"the middle's scale", [&] { middle->GetTransform().SetLocalScale({2, 1, 3}); }},
        {"the middle's world position", [&] { middle->GetTransform().SetPosition({1, 2, 3}); }},
        {"the middle's world turn", [&] { middle->GetTransform().SetRotation(math::FromEulerDegrees({30, 0, 10})); }},
        {"the leaf itself", [&] { t.SetLocalPosition({0, 1, 1}); }},
        {"the middle moved under another, keeping its local placement",
         [&] { middle->GetTransform().SetParent(&other->GetTransform(), false); }},
        {"the new parent moved", [&] { other->GetTransform().SetLocalRotation(math::FromEulerDegrees({0, 0, 45})); }},
        {"the middle made a root", [&] { middle->GetTransform().SetParent(nullptr, false); }},
    };
    for (const auto& m : moves) {
        (void)t.LocalToWorldMatrix();  // kept now, and the middle's and top's with it
        m.move();
        EXPECT_TRUE(same(t.LocalToWorldMatrix(), fresh(t))) << m.name;
        EXPECT_TRUE(math::ApproxEqual(t.Position(), Vec3(fresh(t)[3]), 1e-4f)) << m.name;
    }
    // A copy placed under a moved parent starts from its new place, not the original's.
    SceneObject* copy = Instantiate(*middle, other);
    ASSERT_NE(copy, nullptr);
    const Transform& copiedLeaf = copy->GetTransform().GetChild(0);
    EXPECT_TRUE(same(copiedLeaf.LocalToWorldMatrix(), fresh(copiedLeaf)));
}

TEST_F(SceneTest, ReparentingUnderAnInactiveParentDisablesComponents) {
    SceneObject* off = SceneObject::Create("Off");
    off->SetActive(false);
    SceneObject* mover = SceneObject::Create("M");
    mover->AddComponent<Probe>();
    // Removes the entries from adding the Probe, so that only the effect of the move is compared.
    Journal().clear();
    mover->GetTransform().SetParent(&off->GetTransform());
    EXPECT_THAT(Journal(), ElementsAre("M:OnDisable"));
    EXPECT_FALSE(mover->ActiveInHierarchy());
}

}  // namespace
}  // namespace engine::test

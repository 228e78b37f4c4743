// Trigger volumes: enter and exit once each, in the frames where the shapes start and stop
// overlapping, for every collider, also when one side is deactivated or destroyed inside.

#include "PhysicsTestSupport.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <gmock/gmock.h>

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAre;

TEST_F(PhysicsTest, KinematicBodyMovedThroughATriggerEntersAndExitsOnceInTheCrossingFrames) {
    // The gate spans z 4.5 .. 5.5 and the runner 0.2 along z: with 0.25 a frame they overlap
    // from frame 18 (z = 4.5) to frame 22 (z = 5.5); at frame 23 (z = 5.75) they have parted.
    SceneObject* gate = StaticBox("Gate", {0, 0, 5}, {1, 1, 1}, true);
    SceneObject* runner = KinematicBox("Runner", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
    for (int frame = 1; frame <= 40; ++frame) {
        // The position is worked out anew from the frame number rather than summed up, and
        // multiples of 0.25 are exact in a float, so the crossing frames cannot drift. It is set
        // before Step, so step n already sees position n.
        runner->GetTransform().SetPosition({0, 0, 0.25f * static_cast<float>(frame)});
        Step();
    }
    EXPECT_THAT(RecorderOf(*gate).events, ElementsAre("enter Runner @18", "exit Runner @23"));
    EXPECT_THAT(RecorderOf(*runner).events, ElementsAre("enter Gate @18", "exit Gate @23"));
}

TEST_F(PhysicsTest, TriggerEnteredByTwoCollidersReportsBoth) {
    SceneObject* item = StaticBox("Item", {0, 0, 0}, {2, 2, 2}, true);
    SceneObject* a = Ball("A", {-5, 0, 0}, 0.5f, 1.0f, true);
    SceneObject* b = KinematicBox("B", {5, 0, 0}, {1, 1, 1});
    Step(2);
    // A now spans x -1 .. 0 and B 0 .. 1: both lie in the item's -1 .. 1 and meet at x = 0. That
    // gives the check on A's events its weight, since a contact with B would show up there.
    a->GetTransform().SetPosition({-0.5f, 0, 0});
    b->GetTransform().SetPosition({0.5f, 0, 0});
    Step();
    EXPECT_THAT(RecorderOf(*item).events, UnorderedElementsAre("enter A @3", "enter B @3"));
    EXPECT_THAT(RecorderOf(*a).events, ElementsAre("enter Item @3")) << "two kinematic bodies do not touch";
}

TEST_F(PhysicsTest, TriggerBetweenStaticCollidersStaysSilent) {
    SceneObject* zone = StaticBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
    // The rock lies wholly inside the zone, so the shapes do overlap; what is missing is a
    // Rigidbody on either side, and without one the pair is not reported.
    StaticBox("Rock", {0, 0, 0}, {1, 1, 1});
    Step(3);
    EXPECT_THAT(RecorderOf(*zone).events, IsEmpty());
}

TEST_F(PhysicsTest, FallingBodyEntersATriggerOnTheWayDown) {
    SceneObject* zone = StaticBox("Zone", {0, 2, 0}, {4, 1, 4}, true);
    StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    // The zone spans y 1.5 .. 2.5 and the ground's top is y = 0. With radius 0.25 the ball enters
    // when its centre passes 2.75, leaves at 1.25 and lands at 0.25, which gives the order of the
    // three events below.
    SceneObject* ball = Ball("Ball", {0, 5, 0}, 0.25f);
    Step(120);
    EXPECT_THAT(RecorderOf(*zone).events, ElementsAre(StartsWith("enter Ball"), StartsWith("exit Ball")));
    EXPECT_THAT(RecorderOf(*ball).events,
                ElementsAre(StartsWith("enter Zone"), StartsWith("exit Zone"), StartsWith("contact Ground")));
}

// One side of a trigger pair goes away while they overlap: the other side still hears the exit,
// with a collider that is alive during the call, exactly once.
struct GoneCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold just
    // letters, digits and underscores.
    const char* name;
    bool visitorGoes;  // else the trigger goes
    bool destroy;      // else it is deactivated
};

class TriggerGoneTest : public PhysicsTest, public ::testing::WithParamInterface<GoneCase> {};

// Keeps text copied out during the call instead of pointers, so what it heard can still be
// compared after the other object has been destroyed.
class NameReader : public Component {
public:
    std::vector<std::string> exits;

protected:
    // Reads the other collider inside the call: it must still be whole.
    void OnTriggerExit(Collider& other) override {
        exits.push_back(other.GetSceneObject().Name() + (other.IsTrigger() ? " (trigger)" : ""));
    }
};

// Frames run on through the test: the enter falls in 1, the departure is made after 2 and the exit
// is heard by the end of 3, frames 4 to 6 must stay silent, and a reactivated side enters anew in
// 7.
TEST_P(TriggerGoneTest, TheRemainingSideHearsTheExitOnce) {
    const GoneCase& c = GetParam();
    SceneObject* trigger = StaticBox("Trigger", {0, 0, 0}, {2, 2, 2}, true);
    SceneObject* visitor = KinematicBox("Visitor", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    auto* triggerReader = trigger->AddComponent<NameReader>();
    auto* visitorReader = visitor->AddComponent<NameReader>();
    Step(2);
    ASSERT_THAT(RecorderOf(*trigger).events, ElementsAre("enter Visitor @1"));

    // Capturing starts before the departure and lasts to the end, so an error logged while the
    // pair is taken apart fails the test.
    LogCapture log;
    SceneObject* gone = c.visitorGoes ? visitor : trigger;
    NameReader* remaining = c.visitorGoes ? triggerReader : visitorReader;
    if (c.destroy)
        Destroy(*gone);
    else
        gone->SetActive(false);
    Step();
    EXPECT_THAT(remaining->exits, ElementsAre(c.visitorGoes ? "Visitor" : "Trigger (trigger)"));
    if (!c.destroy) {
        EXPECT_THAT(c.visitorGoes ? triggerReader->exits : visitorReader->exits,
                    ElementsAre(c.visitorGoes ? "Visitor" : "Trigger (trigger)"));
        EXPECT_THAT(RecorderOf(*gone).events,
                    ElementsAre(c.visitorGoes ? "enter Trigger @1" : "enter Visitor @1"))
            << "the inactive side's own components hear nothing";
    }
    Step(3);
    EXPECT_EQ(remaining->exits.size(), 1u) << "reported once";
    EXPECT_THAT(log.Texts(LogLevel::Error), IsEmpty());

    if (!c.destroy) {
        // Back again inside: a new enter.
        gone->SetActive(true);
        // The enter is due in the first of these two frames. Looking at the last event afterwards
        // also catches a second report, which would carry @8.
        Step(2);
        SceneObject* stays = c.visitorGoes ? trigger : visitor;
        EXPECT_EQ(RecorderOf(*stays).events.back(), std::string("enter ") + gone->Name() + " @7");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerGoneTest,
                         ::testing::Values(GoneCase{"VisitorDeactivated", true, false},
                                           GoneCase{"VisitorDestroyed", true, true},
                                           GoneCase{"TriggerDeactivated", false, false},
                                           GoneCase{"TriggerDestroyed", false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// On the first enter it hears, takes every other visitor out of physics at once.
class Bouncer : public Component {
public:
    std::vector<SceneObject*> visitors;
    bool deactivate = false;  // else only the collider is disabled

protected:
    void OnTriggerEnter(Collider& other) override {
        if (m_Done)
            return;
        // Set before the loop, so that an enter delivered while visitors are being taken out
        // cannot start a second round.
        m_Done = true;
        for (SceneObject* visitor : visitors) {
            // The visitor whose enter is being delivered stays in; taking it out would end a pair
            // that has been reported and bring a rightful exit.
            if (visitor == &other.GetSceneObject())
                continue;
            if (deactivate)
                visitor->SetActive(false);
            else
                visitor->GetComponent<BoxCollider>()->SetEnabled(false);
        }
    }

private:
    bool m_Done = false;
};

TEST_F(PhysicsTest, APairTakenOutBeforeItsEnterWasDeliveredNeverHearsAnExit) {
    // Both rounds run in one application, so the frame count goes on: the first round's enter
    // comes at @1, and after its 4 + 1 steps the second's comes at @6.
    for (const bool deactivate : {false, true}) {
        SCOPED_TRACE(deactivate ? "object deactivated" : "collider disabled");
        SceneObject* trigger = StaticBox("Trigger", {0, 0, 0}, {4, 4, 4}, true);
        SceneObject* a = KinematicBox("A", {-1, 0, 0}, {0.5f, 0.5f, 0.5f});
        SceneObject* b = KinematicBox("B", {1, 0, 0}, {0.5f, 0.5f, 0.5f});
        auto* bouncer = trigger->AddComponent<Bouncer>();
        bouncer->visitors = {a, b};
        bouncer->deactivate = deactivate;
        // Both pairs begin in one step; whichever enter comes first takes the other visitor out
        // before its own enter is delivered.
        const std::string at = " @" + std::to_string(Time::FrameCount() + 1);
        Step(4);
        const std::vector<std::string>& heard = RecorderOf(*trigger).events;
        ASSERT_EQ(heard.size(), 1u) << ::testing::PrintToString(heard);
        // Which pair is reported first is not fixed, so the test reads it from the trigger's
        // event. Anything but A's enter is taken for B's, and the check on heard[0] below then
        // catches an unexpected text.
        SceneObject* first = heard[0] == "enter A" + at ? a : b;
        SceneObject* gone = first == a ? b : a;
        EXPECT_EQ(heard[0], "enter " + first->Name() + at);
        EXPECT_THAT(RecorderOf(*gone).events, IsEmpty()) << "no enter, so no exit either";
        EXPECT_THAT(RecorderOf(*first).events, ElementsAre("enter Trigger" + at));
        Destroy(*trigger);
        Destroy(*a);
        Destroy(*b);
        Step();
    }
}

TEST_F(PhysicsTest, DisablingTheColliderAloneReportsTheExitAtTheNextPhysicsStep) {
    SceneObject* trigger = StaticBox("Trigger", {0, 0, 0}, {2, 2, 2}, true);
    SceneObject* visitor = KinematicBox("Visitor", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    Step(2);
    // Made between frames 2 and 3: the event count must not change during the call itself, and the
    // exit carries the number of the following step.
    visitor->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(RecorderOf(*trigger).events.size(), 1u) << "nothing inside the frame that disabled it";
    Step();
    EXPECT_THAT(RecorderOf(*trigger).events, ElementsAre("enter Visitor @1", "exit Visitor @3"));
    EXPECT_THAT(RecorderOf(*visitor).events, ElementsAre("enter Trigger @1", "exit Trigger @3"))
        << "the object's other components are still active";
}

TEST_F(PhysicsTest, ColliderBelowABodyFollowsItAndReportsToTheBodysObjectToo) {
    SceneObject* goal = StaticBox("Goal", {0, 0, 10}, {4, 4, 1}, true);
    SceneObject* player = SceneObject::Create("Player");
    // The player has a body but no collider of its own, so the Goal event it hears can come just
    // from the feet, whose collider has no body on its own object and attaches to this one.
    player->AddComponent<Rigidbody>()->SetKinematic(true);
    player->AddComponent<Recorder>();
    SceneObject* feet = SceneObject::Create("Feet", player);
    feet->GetTransform().SetLocalPosition({0, 0, 1});
    feet->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    feet->AddComponent<Recorder>();
    Step();
    // The feet reach the goal's face (z = 9.5) when the player stands at 8.25.
    player->GetTransform().SetPosition({0, 0, 8.5f});
    Step();
    EXPECT_THAT(RecorderOf(*goal).events, ElementsAre("enter Feet @2"));
    EXPECT_THAT(RecorderOf(*feet).events, ElementsAre("enter Goal @2"));
    EXPECT_THAT(RecorderOf(*player).events, ElementsAre("enter Goal @2"));
    EXPECT_EQ(feet->GetComponent<BoxCollider>()->AttachedRigidbody(), player->GetComponent<Rigidbody>());
}

// Names the kind of collider it hears of, to tell the parts of one body apart.
class KindRecorder : public Component {
public:
    std::vector<std::string> events;

protected:
    void OnTriggerEnter(Collider& other) override { events.push_back("enter " + Kind(other)); }
    void OnTriggerExit(Collider& other) override { events.push_back("exit " + Kind(other)); }
    // Whatever is not a sphere counts as a box, which holds here because the train carries just
    // these two kinds.
    static std::string Kind(Collider& c) { return dynamic_cast<SphereCollider*>(&c) ? "sphere" : "box"; }
};

TEST_F(PhysicsTest, EachColliderOfACompoundBodyEntersAndLeavesOnItsOwn) {
    // A sphere 3 ahead of a box on one kinematic body; the gate spans z 9.5 .. 10.5.
    SceneObject* gate = StaticBox("Gate", {0, 0, 10}, {2, 2, 1}, true);
    auto* heard = gate->AddComponent<KindRecorder>();
    SceneObject* train = SceneObject::Create("Train");
    train->AddComponent<Rigidbody>()->SetKinematic(true);
    train->AddComponent<BoxCollider>();
    auto* front = train->AddComponent<SphereCollider>();
    front->SetCenter({0, 0, 3});
    front->SetRadius(0.5f);
    std::vector<std::vector<std::string>> seen;
    // The sphere's centre is at z + 3 with radius 0.5. At 6.5 it spans 9 .. 10 and enters; at 7.5
    // it spans 10 .. 11 and is still inside; at 9.5 it has passed on to 12 .. 13 while the box
    // reaches the gate; at 12 the box has left too.
    for (float z : {0.0f, 6.5f, 7.5f, 9.5f, 12.0f, 14.0f}) {
        train->GetTransform().SetPosition({0, 0, z});
        Step();
        seen.push_back(heard->events);
        heard->events.clear();
    }
    using V = std::vector<std::string>;
    // Within one step, enters come before exits.
    EXPECT_THAT(seen,
                ElementsAre(V{}, V{"enter sphere"}, V{}, V{"enter box", "exit sphere"}, V{"exit box"}, V{}));
    EXPECT_EQ(front->AttachedRigidbody(), train->GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, LayersKeptApartByTheMatrixNeitherCollideNorReport) {
    SceneObject* ground = StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    // Reaches from y -5 to 5, so the ghost starts inside it: the silence comes from the layers,
    // not from distance.
    SceneObject* zone = StaticBox("Zone", {0, 0, 0}, {10, 10, 10}, true);
    SceneObject* ghost = Ball("Ghost", {0, 1, 0});
    ghost->SetLayer(Layers::NameToLayer("Ghost"));
    Step(60);
    // The ground is 1 thick and spans y -1 .. 0, so a centre below -1 has passed right through it;
    // a ball that landed would rest at 0.5.
    EXPECT_LT(ghost->GetTransform().Position().y, -1.0f) << "fell through the ground";
    EXPECT_THAT(RecorderOf(*ground).events, IsEmpty());
    EXPECT_THAT(RecorderOf(*zone).events, IsEmpty());

    // Allowed again at run time: the next ball lands.
    Layers::IgnoreCollision(Layers::NameToLayer("Ghost"), 0, false);
    SceneObject* second = Ball("Second", {0, 1, 0});
    second->SetLayer(Layers::NameToLayer("Ghost"));
    Step(90);
    EXPECT_NEAR(second->GetTransform().Position().y, 0.5f, 0.02f);
}

TEST(LayerMatrix, ReadsIgnoredPairsAndRejectsUnknownNames) {
    // The matrix is state shared by the whole process, so the test clears what earlier tests left
    // behind and resets again at the end.
    Layers::Reset();
    std::string error;
    ASSERT_TRUE(Layers::LoadFromJsonText(
        R"({"layers": {"Default": 0, "Player": 8, "UI": 5}, "ignoreCollisions": [["Player", "UI"]]})",
        "l.json", &error))
        << error;
    EXPECT_FALSE(Layers::Collide(8, 5));
    EXPECT_FALSE(Layers::Collide(5, 8));
    EXPECT_TRUE(Layers::Collide(8, 0));
    EXPECT_TRUE(Layers::Collide(8, 8));
    EXPECT_FALSE(Layers::LoadFromJsonText(
        R"({"layers": {"Default": 0}, "ignoreCollisions": [["Default", "Nope"]]})", "l.json", &error));
    EXPECT_EQ(error, "l.json: \"ignoreCollisions\": no layer named 'Nope'");
    EXPECT_FALSE(Layers::LoadFromJsonText(R"({"layers": {"Default": 0}, "ignoreCollisions": ["Default"]})",
                                          "l.json", &error));
    Layers::Reset();
    EXPECT_TRUE(Layers::Collide(8, 5)) << "a reset lets every pair collide";
}

}  // namespace
}  // namespace engine::test

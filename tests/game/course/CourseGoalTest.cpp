// The goal's trigger through the real physics step, and the shipped piece templates as designer
// data the course relies on.

#include "CourseTestSupport.h"

#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameInterfaces.h"
#include "game/course/CourseGoalEnterObserver.h"
#include "game/course/CoursePieces.h"

#include <cmath>
#include <string>
#include <vector>

namespace forcerun::test {
namespace {

using engine::Vec3;
using PartsType = CourseParam::PartsType;

class GoalReceiver : public engine::Component, public IReactivableGoalEnter {
public:
    // One path is added per call, so the size counts the entries and the text tells which end
    // point was passed.
    std::vector<std::string> endPoints;
    void OnEnterGoal(engine::SceneObject& endPoint) override { endPoints.push_back(endPoint.Path()); }
};

/// A kinematic capsule that moves `step` along +z every frame, as the runner's mover does.
class Runner : public engine::Component {
public:
    // Units per frame; a test sets it to 0 when it wants to move the object itself.
    float step = 0.25f;

protected:
    void OnUpdate() override { GetTransform().Translate(Vec3(0, 0, step)); }
};

class GoalTrigger : public CourseWorld {
protected:
    // Runners start at z = 4, short of a goal laid at z = 10. The body is kinematic, so the
    // transform set by Runner decides where it goes. Without a receiver the object has the same
    // collider and movement but nothing to be called.
    engine::SceneObject& AddRunner(const std::string& name, float x, bool receiver) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->GetTransform().SetPosition({x, 1, 4});
        o->AddComponent<engine::Rigidbody>()->SetKinematic(true);
        o->AddComponent<engine::CapsuleCollider>();
        o->AddComponent<Runner>();
        if (receiver)
            o->AddComponent<GoalReceiver>();
        return *o;
    }
};

TEST_F(GoalTrigger, EveryEntryOfACarrierCallsOnEnterGoalWithTheEndPointOthersNothing) {
    const auto& course = Lay({{PartsType::Straight, 10.0f}, {PartsType::Goal, 1.0f}});
    ASSERT_EQ(course.size(), 2u);
    engine::SceneObject& left = AddRunner("Left", -2.0f, true);
    engine::SceneObject& right = AddRunner("Right", 2.0f, true);
    AddRunner("Plain", 0.0f, false);  // no receiver: entering does nothing, and nothing breaks

    App().Step(40);  // from z = 4 through the entry at z = 10..11 and on
    // The path runs through the laid goal, which shows that the receiver gets the end point of
    // this goal and not the runner or the trigger.
    const std::vector<std::string> once{"Course/CourseGoal/EndPoint"};
    EXPECT_EQ(left.GetComponent<GoalReceiver>()->endPoints, once);
    EXPECT_EQ(right.GetComponent<GoalReceiver>()->endPoints, once);

    // Entering again calls again: ignoring repeats is the receiver's business.
    left.GetTransform().SetPosition({-2, 1, 4});
    App().Step(40);
    EXPECT_EQ(left.GetComponent<GoalReceiver>()->endPoints.size(), 2u);
    EXPECT_EQ(right.GetComponent<GoalReceiver>()->endPoints.size(), 1u);
}

TEST_F(GoalTrigger, TheGoalEntryFollowsTheGoalWhereverItIsLaid) {
    // After a right curve the goal faces +x: a runner coming along +z misses it, one along +x enters.
    const auto& course = Lay({{PartsType::RightCurve, 0.0f}, {PartsType::Goal, 1.0f}});
    // The curve ends at (10, 0, 10) facing +x, so half a unit into the goal is (10.5, 0, 10).
    const Vec3 entry = course[1].GetPosition(0.5f);
    engine::SceneObject& along = AddRunner("Along", 0.0f, true);
    along.GetTransform().SetPositionAndRotation(entry + Vec3(-3, 1, 0), course[1].Rotation());
    // Runner's own step goes along +z, which would carry this object off sideways, so it is
    // switched off and the loop below does the moving.
    along.GetComponent<Runner>()->step = 0.0f;
    engine::SceneObject& across = AddRunner("Across", 0.0f, true);
    across.GetTransform().SetPosition(entry + Vec3(0, 1, 30));

    for (int frame = 0; frame < 24; ++frame) {
        // The piece's rotation turns the step (0, 0, 0.25) into (0.25, 0, 0). Over 24 frames that
        // is 6 units, from x = 7.5 to 13.5, through the goal between 10 and 11.
        along.GetTransform().Translate(course[1].Rotation() * Vec3(0, 0, 0.25f));
        App().Step();
    }
    EXPECT_EQ(along.GetComponent<GoalReceiver>()->endPoints.size(), 1u);
    EXPECT_TRUE(across.GetComponent<GoalReceiver>()->endPoints.empty());
}

// ---- the shipped templates

struct CurveCase {
    // Serves both as the template to load and as the test's name suffix, so it must be unique and
    // hold just letters, digits or underscores, as GoogleTest requires.
    const char* templateName;
    // Degrees, negative for left; the sign also decides which PartsType the test lays.
    float yaw;
};

class ShippedCurve : public CourseWorld, public ::testing::WithParamInterface<CurveCase> {};

// Adds up 4000 short chords between evenly spaced times from 0 to 1. Chords cut corners, so the
// sum can fall slightly short of the true arc but not exceed it beyond rounding. It gives a length
// that does not rely on the one stored in the segment.
float MeasuredLength(const CourseMovePath::MovePath& s) {
    float length = 0.0f;
    Vec3 previous = s.GetPositionFromTime(0.0f);
    for (int i = 1; i <= 4000; ++i) {
        const Vec3 p = s.GetPositionFromTime(static_cast<float>(i) / 4000.0f);
        length += glm::length(p - previous);
        previous = p;
    }
    return length;
}

TEST_P(ShippedCurve, IsAQuarterTurnWhosePathLengthIsItsRealLengthAndEndsAtTheConnection) {
    const auto tmpl = engine::Resources::LoadTemplate(GetParam().templateName);
    ASSERT_TRUE(tmpl);
    const engine::SceneObject& root = tmpl->Root();
    auto* path = root.GetComponent<CourseMovePath>();
    auto* curve = root.GetComponent<CourseCurve>();
    ASSERT_TRUE(path && curve);
    // With no segments the loop below would check nothing and the sum would stay 0.
    ASSERT_FALSE(path->MovePaths().empty());

    float sum = 0.0f;
    for (const auto& segment : path->MovePaths()) {
        // Allows one per cent of the stored length: a segment stored as 15.7 may measure about
        // 0.16 more or less.
        EXPECT_NEAR(segment.Length(), MeasuredLength(segment), 0.01f * segment.Length());
        sum += segment.Length();
    }
    EXPECT_NEAR(path->Length(), sum, 1e-3f);
    EXPECT_TRUE(engine::math::ApproxEqual(curve->AddDirectionOfTravel(),
                                          engine::math::AngleAxisDegrees(GetParam().yaw, engine::math::Up),
                                          1e-4f));

    // Laid, the next piece starts at the path's end, and the path leaves in the turned direction.
    const auto& course = Lay({{GetParam().yaw < 0 ? PartsType::LeftCurve : PartsType::RightCurve, 0.0f},
                              {PartsType::Straight, 10.0f}});
    ASSERT_EQ(course.size(), 2u);
    EXPECT_TRUE(engine::math::ApproxEqual(course[0].GetPosition(course[0].Length()),
                                          course[1].StartPosition(), 1e-3f));
    // The direction of travel at the end is taken from the last 0.05 units of the path. A dot
    // product above 0.999 means within about 2.6 degrees, which leaves room for the slight bend
    // inside that stretch.
    const Vec3 leaving = glm::normalize(course[0].GetPosition(course[0].Length()) -
                                        course[0].GetPosition(course[0].Length() - 0.05f));
    EXPECT_GT(glm::dot(leaving, course[1].Rotation() * engine::math::Forward), 0.999f);
}

INSTANTIATE_TEST_SUITE_P(LeftAndRight, ShippedCurve,
                         ::testing::Values(CurveCase{"CourseCurveLeft", -90.0f},
                                           CurveCase{"CourseCurveRight", 90.0f}),
                         [](const auto& param) { return std::string(param.param.templateName); });

// Unit length is what lets a piece be stretched by its length alone: a straight of 30 gets a z
// scale of 30. A template modelled at another length would no longer match its records.
TEST_F(GoalTrigger, ShippedStraightCliffAndGoalPathsAreOneUnitAlongZ) {
    for (const char* name : {"CourseStraight", "CourseCliff", "CourseGoal"}) {
        SCOPED_TRACE(name);
        const auto tmpl = engine::Resources::LoadTemplate(name);
        ASSERT_TRUE(tmpl);
        auto* path = tmpl->Root().GetComponent<CourseMovePath>();
        ASSERT_NE(path, nullptr);
        EXPECT_FLOAT_EQ(path->Length(), 1.0f);
        for (float d : {0.0f, 0.25f, 0.5f, 1.0f})
            EXPECT_TRUE(engine::math::ApproxEqual(path->GetPosition(d), Vec3(0, 0, d), 1e-5f)) << d;
    }
}

}  // namespace
}  // namespace forcerun::test

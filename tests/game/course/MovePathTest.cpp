// Points along move paths and course records, built in code on objects outside any scene.

#include "CourseTestSupport.h"

#include "engine/core/SceneObject.h"
#include "game/course/CourseCreator.h"
#include "game/course/CourseMovePath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace forcerun {
namespace {

using engine::Quat;
using engine::Vec3;
using PartsType = CourseParam::PartsType;

// The tangents are control points in the same space as the ends, not offsets from them. The length
// is taken as given and not measured, so a test can pair any geometry with any scale from distance
// to curve parameter.
CourseMovePath::MovePath Segment(Vec3 start, Vec3 startTangent, Vec3 endTangent, Vec3 end, float length) {
    CourseMovePath::MovePath s;
    s.SetStartPosition(start);
    s.SetStartTangent(startTangent);
    s.SetEndTangent(endTangent);
    s.SetEndPosition(end);
    s.SetLength(length);
    return s;
}

/// A straight segment from a to b with its control points at thirds (so it runs at even speed).
CourseMovePath::MovePath Line(Vec3 a, Vec3 b) {
    return Segment(a, a + (b - a) / 3.0f, a + (b - a) * (2.0f / 3.0f), b, glm::length(b - a));
}

// At 0.5 the Bezier weights are 1/8, 3/8, 3/8 and 1/8, so x is 4 * 3/8 + 4 * 1/8 = 2 and z is 4 *
// 6/8 = 3. At 0.25 they are 27/64, 27/64, 9/64 and 1/64, giving x = 40/64 = 0.625 and z = 4 *
// 36/64 = 2.25.
TEST(MovePathSegment, IsTheCubicBezierOfItsFourPointsWithTheParameterClamped) {
    const auto s = Segment({0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 0}, 10.0f);
    EXPECT_EQ(CourseMovePath::MovePath().EndPosition(), Vec3(-2, 2, 0)) << "a new segment's end";
    EXPECT_TRUE(test::Near(s.GetPositionFromTime(0.5f), Vec3(2, 0, 3)));
    EXPECT_TRUE(test::Near(s.GetPositionFromTime(0.25f), Vec3(0.625f, 0, 2.25f)));
    // Parameters outside 0 to 1 must land on an end: -3 acts as 0 and 7 as 1.
    EXPECT_TRUE(test::Near(s.GetPositionFromTime(-3.0f), Vec3(0, 0, 0)));
    EXPECT_TRUE(test::Near(s.GetPositionFromTime(7.0f), Vec3(4, 0, 0)));
    EXPECT_TRUE(test::Near(s.GetPosition(5.0f), s.GetPositionFromTime(0.5f)))
        << "distance over length, linearly";
}

TEST(MovePathSegment, EvenControlPointsMoveEvenlyOthersDoNot) {
    const auto even = Line({0, 0, 0}, {0, 0, 9});
    // Distance 3 of 9 gives the parameter 1/3, where this curve is at z = (12 * 6 + 6 * 8 + 9) /
    // 27, about 4.78, well past the 3 that even speed would give.
    const auto uneven = Segment({0, 0, 0}, {0, 0, 6}, {0, 0, 8}, {0, 0, 9}, 9.0f);
    for (float d : {1.0f, 3.0f, 4.5f, 8.0f}) {
        EXPECT_NEAR(even.GetPosition(d).z, d, 1e-4f);
    }
    // No arc-length reparametrisation: the front-loaded control points run ahead of the distance.
    EXPECT_GT(uneven.GetPosition(3.0f).z, 4.0f);
}

TEST(MovePathSegment, AZeroLengthSegmentAnswersItsEndsNeverNaN) {
    // Both ends coincide, so Line measures a length of 0 and a plain distance / length would be 0
    // / 0. The next segment has distinct ends but the same zero length, which shows the end
    // chosen: distance 0 gives the start, a positive one the end.
    const auto s = Line({1, 0, 0}, {1, 0, 0});
    const auto p = Segment({0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, 0.0f);
    EXPECT_TRUE(test::Near(p.GetPosition(0.0f), Vec3(0, 0, 0)));
    EXPECT_TRUE(test::Near(p.GetPosition(2.0f), Vec3(0, 0, 3)));
    EXPECT_TRUE(test::Near(s.GetPosition(0.0f), Vec3(1, 0, 0)));
}

TEST(CourseMovePathWalk, ChainsSegmentsByDistanceAndNeverExtrapolates) {
    engine::SceneObject object;
    auto& path = *object.AddComponent<CourseMovePath>();
    EXPECT_TRUE(test::Near(path.GetPositionInCourse(5.0f), Vec3(0, 0, 0))) << "no segments: the local origin";

    // The second segment starts away from the first one's end, so the answering segment shows.
    path.MovePaths() = {Line({0, 0, 0}, {0, 0, 4}), Line({10, 0, 0}, {10, 0, 6})};
    // The sum of the two segment lengths, 4 + 6. A distance of 4.5 uses up the first 4 and goes
    // 0.5 into the second segment, hence (10, 0, 0.5).
    path.SetLength(10.0f);
    struct Case {
        float distance;
        Vec3 expected;
    };
    const Case cases[] = {
        {-1.0f, {0, 0, 0}},    {0.0f, {0, 0, 0}},   {2.0f, {0, 0, 2}},
        {4.0f, {0, 0, 4}},  // exactly the first length: the first segment at t = 1
        {4.5f, {10, 0, 0.5f}}, {10.0f, {10, 0, 6}}, {25.0f, {10, 0, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_TRUE(test::Near(path.GetPositionInCourse(c.distance), c.expected));
        // The object keeps its default transform, so both queries have to agree on the point.
        EXPECT_TRUE(test::Near(path.GetPosition(c.distance), c.expected));
    }
}

// Builds pieces outside any scene for the record tests, with the fixture as their owner. A record
// is made from a path and a stretch factor, and the tests read points back by distance alone or by
// lane and distance.
class CourseRecord : public ::testing::Test {
protected:
    /// A piece root at `position` turned by `yaw` degrees with one path.
    CourseMovePath& Piece(Vec3 position, float yaw, std::vector<CourseMovePath::MovePath> segments,
                          float length) {
        auto& object = m_Objects.emplace_back(std::make_unique<engine::SceneObject>());
        object->GetTransform().SetPositionAndRotation(position,
                                                      engine::math::AngleAxisDegrees(yaw, engine::math::Up));
        auto& path = *object->AddComponent<CourseMovePath>();
        path.MovePaths() = std::move(segments);
        path.SetLength(length);
        return path;
    }

    // Owns the objects for the whole test. Each sits behind a pointer, so a path reference
    // returned by Piece stays valid when a later Piece makes the vector grow.
    std::vector<std::unique_ptr<engine::SceneObject>> m_Objects;
};

TEST_F(CourseRecord, AUnitStraightStretchedTo30FollowsItsRotationAndLanesLieAlongItsRight) {
    auto& path = Piece({5, 1, 2}, 90.0f, {Line({0, 0, 0}, {0, 0, 1})}, 1.0f);
    // The last argument multiplies the path's length: 1 * 30 = 30. Distance 15 is then half of the
    // unit path, stretched to 15 units from the start.
    const CourseCreator::CourseData record(PartsType::Straight, path, 30.0f);
    EXPECT_EQ(record.PartsType(), PartsType::Straight);
    EXPECT_FLOAT_EQ(record.Length(), 30.0f);
    const Quat turn = engine::math::AngleAxisDegrees(90.0f, engine::math::Up);
    EXPECT_TRUE(test::Near(record.GetPosition(15.0f), Vec3(5, 1, 2) + turn * Vec3(0, 0, 15)));
    EXPECT_TRUE(test::Near(record.GetPosition(15.0f), Vec3(20, 1, 2))) << "heading +x after a right turn";
    EXPECT_TRUE(test::Near(record.GetPosition(40.0f), Vec3(35, 1, 2))) << "the end, not beyond";
    // The right of a piece heading +x is -z.
    struct Lane {
        int index;
        float offset;
    };
    // Lanes are half a unit apart with lane 9 in the middle, so the offset is (index - 9) * 0.5:
    // lane 11 gives 1 and lane 0 gives -4.5. Indices -1 and 22 show that the offset is not clamped
    // at lanes 0 and 18.
    for (const Lane lane :
         {Lane{11, 1.0f}, Lane{9, 0.0f}, Lane{0, -4.5f}, Lane{18, 4.5f}, Lane{22, 6.5f}, Lane{-1, -5.0f}}) {
        SCOPED_TRACE(lane.index);
        EXPECT_TRUE(test::Near(record.GetPosition(lane.index, 15.0f), Vec3(20, 1, 2 - lane.offset)));
    }
}

TEST_F(CourseRecord, StartAndRotationAreTakenOnceAndAnEmptyPathAnswersTheStart) {
    auto& path = Piece({0, 0, 3}, 0.0f, {Line({0, 0, 0}, {0, 0, 1})}, 1.0f);
    const CourseCreator::CourseData record(PartsType::Cliff, path, 8.0f);
    // Moves the piece after the record was made. The record must still start at z = 3 and end at 3
    // + 1 * 8 = 11.
    path.GetTransform().SetPosition({100, 0, 0});
    EXPECT_TRUE(test::Near(record.StartPosition(), Vec3(0, 0, 3)));
    EXPECT_TRUE(test::Near(record.GetPosition(8.0f), Vec3(0, 0, 11)));

    auto& empty = Piece({1, 2, 3}, 45.0f, {}, 0.0f);
    const CourseCreator::CourseData none(PartsType::Goal, empty, 1.0f);
    EXPECT_FLOAT_EQ(none.Length(), 0.0f);
    EXPECT_TRUE(test::Near(none.GetPosition(4.0f), Vec3(1, 2, 3)));
    // With no segments the lane offset still applies: lane 0 lies 4.5 to the left of the start,
    // along the axis turned by 45 degrees.
    EXPECT_TRUE(test::Near(none.GetPosition(0, 4.0f), Vec3(1, 2, 3) + none.Rotation() * Vec3(-4.5f, 0, 0)));
}

TEST_F(CourseRecord, OnACurveLanesKeepTheEntryRightAxisToTheEnd) {
    // A right quarter turn of radius 10 from the origin: it leaves at (10, 0, 10) heading +x.
    auto& path =
        Piece({0, 0, 0}, 0.0f, {Segment({0, 0, 0}, {0, 0, 5.5f}, {4.5f, 0, 10}, {10, 0, 10}, 15.7f)}, 15.7f);
    const CourseCreator::CourseData record(PartsType::RightCurve, path, 1.0f);
    EXPECT_TRUE(test::Near(record.GetPosition(15.7f), Vec3(10, 0, 10)));
    // Lane 18 adds 4.5 along the entry's right, 10 + 4.5 = 14.5 in x. An axis that followed the
    // curve would point to -z at the exit and give (10, 0, 5.5) instead.
    EXPECT_TRUE(test::Near(record.GetPosition(18, 15.7f), Vec3(14.5f, 0, 10)))
        << "still along +x, the entry's right";
    EXPECT_TRUE(test::Near(record.GetPosition(0, 7.85f), record.GetPosition(7.85f) + Vec3(-4.5f, 0, 0)));
}

}  // namespace
}  // namespace forcerun

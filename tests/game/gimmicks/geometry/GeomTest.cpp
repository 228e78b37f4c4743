// The predicates and constructions, where their borders and failure values matter.
#include "game/gimmicks/geometry/Geom.h"
#include "game/gimmicks/geometry/VectorExtensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace forcerun {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(GeomTest, SideOfLineCountsPointsOnTheLineAsLeft) {
    struct Case {
        Vec2 p;
        bool left;
    };
    const Vec2 l0(0, 0), l1(2, 0);
    for (const Case& c : {Case{{1, 1}, true}, Case{{1, -1}, false}, Case{{1, 0}, true}, Case{{5, 0}, true},
                          Case{{0, 0}, true}, Case{{1, -1e-6f}, false}}) {
        EXPECT_EQ(Geom::ToTheLeft(c.p, l0, l1), c.left) << c.p.x << ", " << c.p.y;
        EXPECT_EQ(Geom::ToTheRight(c.p, l0, l1), !c.left) << c.p.x << ", " << c.p.y;
    }
}

TEST(GeomTest, PointInTriangleIncludesTheBorder) {
    const Vec2 c0(0, 0), c1(4, 0), c2(0, 4);
    EXPECT_TRUE(Geom::PointInTriangle({1, 1}, c0, c1, c2));
    EXPECT_TRUE(Geom::PointInTriangle({2, 0}, c0, c1, c2));
    EXPECT_TRUE(Geom::PointInTriangle({2, 2}, c0, c1, c2));
    EXPECT_TRUE(Geom::PointInTriangle(c2, c0, c1, c2));
    EXPECT_FALSE(Geom::PointInTriangle({3, 3}, c0, c1, c2));
    // The same corners clockwise contain nothing off their lines.
    EXPECT_FALSE(Geom::PointInTriangle({1, 1}, c0, c2, c1));
}

TEST(GeomTest, InsideCircumcircleNeedsMoreThanTheMargin) {
    // The circle of this triangle is the unit circle.
    const Vec2 c0(1, 0), c1(0, 1), c2(-1, 0);
    EXPECT_TRUE(Geom::InsideCircumcircle({0, 0}, c0, c1, c2));
    EXPECT_TRUE(Geom::InsideCircumcircle({0, -0.99f}, c0, c1, c2));
    EXPECT_FALSE(Geom::InsideCircumcircle({0, -1}, c0, c1, c2));
    EXPECT_FALSE(Geom::InsideCircumcircle({0, -1.01f}, c0, c1, c2));
    EXPECT_FALSE(Geom::InsideCircumcircle({5, 5}, c0, c1, c2));
}

TEST(GeomTest, AreCoincidentBelowOneMillionth) {
    EXPECT_TRUE(Geom::AreCoincident({1, 1}, {1, 1}));
    EXPECT_TRUE(Geom::AreCoincident({0, 0}, {5e-7f, 0}));
    EXPECT_FALSE(Geom::AreCoincident({0, 0}, {2e-6f, 0}));
}

TEST(GeomTest, RotateRightAngleTurnsCounterClockwise) {
    EXPECT_EQ(Geom::RotateRightAngle({1, 0}), Vec2(0, 1));
    EXPECT_EQ(Geom::RotateRightAngle({0, 1}), Vec2(-1, 0));
    EXPECT_EQ(Geom::RotateRightAngle({2, -3}), Vec2(3, 2));
}

TEST(GeomTest, LineLineIntersectionGivesBothParameters) {
    float m0 = 0, m1 = 0;
    ASSERT_TRUE(Geom::LineLineIntersection({0, 0}, {1, 0}, {3, -2}, {0, 2}, m0, m1));
    EXPECT_FLOAT_EQ(m0, 3.0f);
    // v1 is vertical here, so m1 comes from the y components.
    EXPECT_FLOAT_EQ(m1, 1.0f);
    ASSERT_TRUE(Geom::LineLineIntersection({0, 0}, {1, 1}, {4, 0}, {-1, 1}, m0, m1));
    EXPECT_FLOAT_EQ(m0, 2.0f);
    EXPECT_FLOAT_EQ(m1, 2.0f);
    EXPECT_EQ(Geom::LineLineIntersection({0, 0}, {1, 1}, {4, 0}, {-1, 1}), Vec2(2, 2));
}

TEST(GeomTest, ParallelLinesGiveNaN) {
    float m0 = 0, m1 = 0;
    EXPECT_FALSE(Geom::LineLineIntersection({0, 0}, {1, 0}, {0, 1}, {2, 0}, m0, m1));
    EXPECT_TRUE(std::isnan(m0));
    EXPECT_TRUE(std::isnan(m1));
    // Within the 0.001 margin counts as parallel too.
    EXPECT_FALSE(Geom::LineLineIntersection({0, 0}, {1, 0}, {0, 1}, {1, 0.0005f}, m0, m1));
    EXPECT_FALSE(VectorExtensions::IsReal(Geom::LineLineIntersection({0, 0}, {1, 0}, {0, 1}, {-1, 0})));
}

TEST(GeomTest, CircumcircleCenterIsEquidistantFromTheCorners) {
    EXPECT_EQ(Geom::CircumcircleCenter({0, 0}, {2, 0}, {0, 2}), Vec2(1, 1));
    const Vec2 c0(-3, 1), c1(4, -2), c2(1, 5);
    const Vec2 centre = Geom::CircumcircleCenter(c0, c1, c2);
    const float r = glm::length(centre - c0);
    EXPECT_NEAR(glm::length(centre - c1), r, 1e-4f);
    EXPECT_NEAR(glm::length(centre - c2), r, 1e-4f);
    EXPECT_FALSE(VectorExtensions::IsReal(Geom::CircumcircleCenter({0, 0}, {1, 1}, {2, 2})));
}

TEST(GeomTest, TriangleCentroidIsTheMeanOfTheCorners) {
    const Vec2 c = Geom::TriangleCentroid({0, 0}, {3, 0}, {0, 3});
    EXPECT_FLOAT_EQ(c.x, 1.0f);
    EXPECT_FLOAT_EQ(c.y, 1.0f);
}

TEST(GeomTest, AreaIsSignedByOrientation) {
    const std::vector<Vec2> ccw = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<Vec2> cw(ccw.rbegin(), ccw.rend());
    EXPECT_FLOAT_EQ(Geom::Area(ccw), 1.0f);
    EXPECT_FLOAT_EQ(Geom::Area(cw), -1.0f);
    EXPECT_FLOAT_EQ(Geom::Area(std::vector<Vec2>{}), 0.0f);
    EXPECT_FLOAT_EQ(Geom::Area(std::vector<Vec2>{{-1, -0.5f}, {1, -0.5f}, {1, 0.5f}, {-1, 0.5f}}), 2.0f);
}

TEST(VectorExtensionsTest, IsRealRejectsNaNAndInfinityInAnyComponent) {
    EXPECT_TRUE(VectorExtensions::IsReal(0.0f));
    EXPECT_TRUE(VectorExtensions::IsReal(-std::numeric_limits<float>::max()));
    EXPECT_FALSE(VectorExtensions::IsReal(kNaN));
    EXPECT_FALSE(VectorExtensions::IsReal(-kInf));
    EXPECT_TRUE(VectorExtensions::IsReal(Vec2(1, 2)));
    EXPECT_FALSE(VectorExtensions::IsReal(Vec2(1, kNaN)));
    EXPECT_FALSE(VectorExtensions::IsReal(Vec2(kInf, 1)));
    EXPECT_TRUE(VectorExtensions::IsReal(Vec3(1, 2, 3)));
    EXPECT_FALSE(VectorExtensions::IsReal(Vec3(1, 2, kNaN)));
    EXPECT_FALSE(VectorExtensions::IsReal(Vec3(kInf, 2, 3)));
}

}  // namespace
}  // namespace forcerun

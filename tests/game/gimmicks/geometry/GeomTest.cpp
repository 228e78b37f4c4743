// The predicates and constructions, where their borders and failure values matter.
#include "game/gimmicks/geometry/Geom.h"
#include "game/gimmicks/geometry/Predicates.h"
#include "game/gimmicks/geometry/VectorExtensions.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <gtest/gtest.h>

#include <random>

#include <cmath>
#include <limits>
#include <vector>

namespace forcerun {
namespace {

// Comparisons with a quiet NaN come out false, which the side tests below rely on; kInf doubles as
// the direction argument of std::nextafter.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(GeomTest, SideOfLineCountsPointsOnTheLineAsLeft) {
    struct Case {
        Vec2 p;
        bool left;
    };
    const Vec2 l0(0, 0), l1(2, 0);
    // (5, 0) lies beyond l1, so the test is against the infinite line and not the segment. The
    // case at y = -1e-6 shows that no tolerance band widens the left side.
    for (const Case& c : {Case{{1, 1}, true}, Case{{1, -1}, false}, Case{{1, 0}, true}, Case{{5, 0}, true},
                          Case{{0, 0}, true}, Case{{1, -1e-6f}, false}}) {
        EXPECT_EQ(Geom::ToTheLeft(c.p, l0, l1), c.left) << c.p.x << ", " << c.p.y;
        // For finite points the two predicates are exact complements, so a point on the line is
        // left and never also right.
        EXPECT_EQ(Geom::ToTheRight(c.p, l0, l1), !c.left) << c.p.x << ", " << c.p.y;
    }
}

TEST(GeomTest, PointInTriangleIncludesTheBorder) {
    const Vec2 c0(0, 0), c1(4, 0), c2(0, 4);
    EXPECT_TRUE(Geom::PointInTriangle({1, 1}, c0, c1, c2));
    EXPECT_TRUE(Geom::PointInTriangle({2, 0}, c0, c1, c2));
    // (2, 2) sits on the slanted edge x + y = 4, while (3, 3) below has the sum 6 and is outside.
    EXPECT_TRUE(Geom::PointInTriangle({2, 2}, c0, c1, c2));
    EXPECT_TRUE(Geom::PointInTriangle(c2, c0, c1, c2));
    EXPECT_FALSE(Geom::PointInTriangle({3, 3}, c0, c1, c2));
    // The same corners clockwise contain nothing off their lines.
    EXPECT_FALSE(Geom::PointInTriangle({1, 1}, c0, c2, c1));
}

TEST(GeomTest, InsideCircumcircleIsStrictAndIndependentOfUnits) {
    // The circle of this triangle is the unit circle, here at several scales: a tiny slab must
    // decide as a large one does.
    for (const float scale : {1e-4f, 1e-2f, 1.0f, 1e4f}) {
        // The corners run counter-clockwise around a circle of radius scale centred on the origin.
        // The in-circle determinant grows with the fourth power of length, from about 1e-16 to
        // 1e16 over these scales, so a fixed epsilon could not serve them all.
        const Vec2 c0(scale, 0), c1(0, scale), c2(-scale, 0);
        EXPECT_TRUE(Geom::InsideCircumcircle(Vec2(0, 0), c0, c1, c2)) << scale;
        EXPECT_TRUE(Geom::InsideCircumcircle(Vec2(0, -0.99f * scale), c0, c1, c2)) << scale;
        // This point completes the square of c0, c1 and c2 and lies exactly on the circle, so it
        // must count as not inside.
        EXPECT_FALSE(Geom::InsideCircumcircle(Vec2(0, -scale), c0, c1, c2)) << scale;
        EXPECT_FALSE(Geom::InsideCircumcircle(Vec2(0, -1.01f * scale), c0, c1, c2)) << scale;
        EXPECT_FALSE(Geom::InsideCircumcircle(Vec2(5 * scale, 5 * scale), c0, c1, c2)) << scale;
    }
}

TEST(GeomTest, SideTestsOfANaNPointAreBothFalse) {
    const Vec2 l0(0, 0), l1(1, 0);
    // With a NaN coordinate neither side holds, so a caller may not take "not left" to mean
    // "right".
    EXPECT_FALSE(Geom::ToTheLeft(Vec2(kNaN, 1), l0, l1));
    EXPECT_FALSE(Geom::ToTheRight(Vec2(kNaN, 1), l0, l1));
    EXPECT_FALSE(Geom::InsideCircumcircle(Vec2(kNaN, 0), {1, 0}, {0, 1}, {-1, 0}));
}

// The exact signs against CGAL's exact predicates where rounding decides: points a few units in
// the last place off a line or a circle, at coordinates from 1e-4 to 1e4 and far from the origin.
TEST(GeomTest, PredicatesAgreeWithExactArithmeticNearDegeneracy) {
    using K = CGAL::Exact_predicates_inexact_constructions_kernel;
    // Widening float to double is exact, so CGAL judges the very same points as Geom does.
    const auto P = [](const Vec2& v) { return K::Point_2(v.x, v.y); };
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> ulps(-3, 3);
    // Moves v by up to three representable floats either way; n counts down to zero from either
    // sign, so -2 takes two steps downwards.
    const auto nudge = [&](float v) {
        for (int n = ulps(rng); n != 0; n += n > 0 ? -1 : 1) {
            v = std::nextafter(v, n > 0 ? kInf : -kInf);
        }
        return v;
    };
    int zeros = 0;
    for (const float scale : {1e-4f, 1.0f, 1e4f}) {
        for (const float offset : {0.0f, 1000.0f}) {
            for (int i = 0; i < 20000; ++i) {
                // Only x is offset. Floats near 1000 are about 6.1e-5 apart, so at scale 1e-4 the
                // points collapse onto a few x values, which makes repeated and collinear points
                // likely.
                const Vec2 base(offset + unit(rng) * scale, unit(rng) * scale);
                const Vec2 dir(unit(rng), unit(rng));
                const Vec2 a = base;
                const Vec2 b = base + dir * scale;
                // t spans -2 to 2, so c falls between a and b as well as beyond either end.
                const float t = unit(rng) * 2.0f;
                const Vec2 c(nudge(base.x + t * dir.x * scale), nudge(base.y + t * dir.y * scale));
                const double orient = Geom::Orient2D(a, b, c);
                const CGAL::Orientation want = CGAL::orientation(P(a), P(b), P(c));
                // Only the sign is compared, since the size of the determinant is no part of the
                // agreement with CGAL.
                ASSERT_EQ(orient > 0 ? CGAL::LEFT_TURN : orient < 0 ? CGAL::RIGHT_TURN : CGAL::COLLINEAR, want)
                    << "scale " << scale << ", case " << i;
                zeros += orient == 0.0 ? 1 : 0;

                // Four points near one circle.
                Vec2 q[4];
                for (int k = 0; k < 4; ++k) {
                    // The angles come in random order, so the first three points may turn either
                    // way. Both sides of the comparison flip sign with that turn, so clockwise
                    // triples are checked too.
                    const float angle = unit(rng) * 3.14159265f;
                    q[k] = Vec2(nudge(offset + scale * std::cos(angle)), nudge(scale * std::sin(angle)));
                }
                const double circle = Geom::InCircle(q[0], q[1], q[2], q[3]);
                const CGAL::Oriented_side side = CGAL::side_of_oriented_circle(P(q[0]), P(q[1]), P(q[2]), P(q[3]));
                ASSERT_EQ(circle > 0   ? CGAL::ON_POSITIVE_SIDE
                          : circle < 0 ? CGAL::ON_NEGATIVE_SIDE
                                       : CGAL::ON_ORIENTED_BOUNDARY,
                          side)
                    << "scale " << scale << ", case " << i;
            }
        }
    }
    // Exactly collinear cases occur, so the zero answer is covered too.
    EXPECT_GT(zeros, 0);
    // Exactly cocircular: integer points on the circle of radius 5, at scales that keep them exact.
    for (const float scale : {1.0f / 1024.0f, 1.0f, 1024.0f}) {
        // Each point satisfies x² + y² = 25, for example 9 + 16, and scaling by a power of two
        // changes only the exponent. The answer must therefore be exactly zero, not merely small.
        EXPECT_EQ(Geom::InCircle(Vec2(5, 0) * scale, Vec2(3, 4) * scale, Vec2(-4, 3) * scale, Vec2(0, -5) * scale), 0.0);
        // Pulling the last point in from 5 to 4.99 puts it inside; the first three are
        // counter-clockwise, so the sign is positive.
        EXPECT_GT(Geom::InCircle(Vec2(5, 0) * scale, Vec2(3, 4) * scale, Vec2(-4, 3) * scale, Vec2(0, -4.99f) * scale), 0.0);
    }
}

TEST(GeomTest, AreCoincidentBelowOneMillionth) {
    EXPECT_TRUE(Geom::AreCoincident({1, 1}, {1, 1}));
    // 5e-7 and the 2e-6 below bracket the limit; a distance of exactly 1e-6 is left open.
    EXPECT_TRUE(Geom::AreCoincident({0, 0}, {5e-7f, 0}));
    EXPECT_FALSE(Geom::AreCoincident({0, 0}, {2e-6f, 0}));
}

TEST(GeomTest, RotateRightAngleTurnsCounterClockwise) {
    EXPECT_EQ(Geom::RotateRightAngle({1, 0}), Vec2(0, 1));
    EXPECT_EQ(Geom::RotateRightAngle({0, 1}), Vec2(-1, 0));
    // The turn maps (x, y) to (-y, x), so (2, -3) becomes (3, 2).
    EXPECT_EQ(Geom::RotateRightAngle({2, -3}), Vec2(3, 2));
}

TEST(GeomTest, LineLineIntersectionGivesBothParameters) {
    float m0 = 0, m1 = 0;
    // Arguments are point, direction, point, direction. The lines are (m0, 0) and (3, -2 + 2·m1),
    // which meet at (3, 0) with m0 = 3 and m1 = 1.
    ASSERT_TRUE(Geom::LineLineIntersection({0, 0}, {1, 0}, {3, -2}, {0, 2}, m0, m1));
    EXPECT_FLOAT_EQ(m0, 3.0f);
    // v1 is vertical here, so m1 comes from the y components.
    EXPECT_FLOAT_EQ(m1, 1.0f);
    // Here (m0, m0) = (4 - m1, m1), so both parameters are 2 and the lines meet at (2, 2).
    ASSERT_TRUE(Geom::LineLineIntersection({0, 0}, {1, 1}, {4, 0}, {-1, 1}, m0, m1));
    EXPECT_FLOAT_EQ(m0, 2.0f);
    EXPECT_FLOAT_EQ(m1, 2.0f);
    EXPECT_EQ(Geom::LineLineIntersection({0, 0}, {1, 1}, {4, 0}, {-1, 1}), Vec2(2, 2));
}

TEST(GeomTest, ParallelLinesGiveNaN) {
    // Starting from zero shows that a failed call overwrites both outputs with NaN instead of
    // leaving them alone.
    float m0 = 0, m1 = 0;
    EXPECT_FALSE(Geom::LineLineIntersection({0, 0}, {1, 0}, {0, 1}, {2, 0}, m0, m1));
    EXPECT_TRUE(std::isnan(m0));
    EXPECT_TRUE(std::isnan(m1));
    // Within the 0.001 margin counts as parallel too.
    EXPECT_FALSE(Geom::LineLineIntersection({0, 0}, {1, 0}, {0, 1}, {1, 0.0005f}, m0, m1));
    // The overload that returns a point has no success flag, so callers detect parallel lines,
    // here opposite in direction, by testing the result with IsReal.
    EXPECT_FALSE(VectorExtensions::IsReal(Geom::LineLineIntersection({0, 0}, {1, 0}, {0, 1}, {-1, 0})));
}

TEST(GeomTest, CircumcircleCenterIsEquidistantFromTheCorners) {
    // In a right triangle the centre is the midpoint of the hypotenuse, here between (2, 0) and
    // (0, 2).
    EXPECT_EQ(Geom::CircumcircleCenter({0, 0}, {2, 0}, {0, 2}), Vec2(1, 1));
    const Vec2 c0(-3, 1), c1(4, -2), c2(1, 5);
    const Vec2 centre = Geom::CircumcircleCenter(c0, c1, c2);
    const float r = glm::length(centre - c0);
    EXPECT_NEAR(glm::length(centre - c1), r, 1e-4f);
    EXPECT_NEAR(glm::length(centre - c2), r, 1e-4f);
    // Corners on one line have no circumcircle, and this too is reported through a non-finite
    // result.
    EXPECT_FALSE(VectorExtensions::IsReal(Geom::CircumcircleCenter({0, 0}, {1, 1}, {2, 2})));
}

TEST(GeomTest, TriangleCentroidIsTheMeanOfTheCorners) {
    const Vec2 c = Geom::TriangleCentroid({0, 0}, {3, 0}, {0, 3});
    EXPECT_FLOAT_EQ(c.x, 1.0f);
    EXPECT_FLOAT_EQ(c.y, 1.0f);
}

TEST(GeomTest, AreaIsSignedByOrientation) {
    const std::vector<Vec2> ccw = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Reversing the corner order keeps the shape and flips only the sign of the area.
    const std::vector<Vec2> cw(ccw.rbegin(), ccw.rend());
    EXPECT_FLOAT_EQ(Geom::Area(ccw), 1.0f);
    EXPECT_FLOAT_EQ(Geom::Area(cw), -1.0f);
    // An empty outline has area zero, so it needs no check beforehand.
    EXPECT_FLOAT_EQ(Geom::Area(std::vector<Vec2>{}), 0.0f);
    EXPECT_FLOAT_EQ(Geom::Area(std::vector<Vec2>{{-1, -0.5f}, {1, -0.5f}, {1, 0.5f}, {-1, 0.5f}}), 2.0f);
}

TEST(VectorExtensionsTest, IsRealRejectsNaNAndInfinityInAnyComponent) {
    EXPECT_TRUE(VectorExtensions::IsReal(0.0f));
    // The finite value of largest magnitude must still pass; only infinities and NaN are rejected.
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

// The triangulation against CGAL's on random sets, its errors, and Verify's checks.
#include "GeometryTestSupport.h"

#include "game/gimmicks/geometry/DelaunayCalculator.h"
#include "game/gimmicks/geometry/DelaunayTriangulation.h"
#include "game/gimmicks/geometry/Geom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>
#include <string>

namespace forcerun {
namespace {

using test::Triples;

TEST(DelaunayCalculatorTest, MatchesCgalOnRandomSets) {
    DelaunayCalculator calc;
    DelaunayTriangulation result;
    // One calculator for every set, so reused working lists are covered too.
    for (const int count : {10, 11, 37, 100, 250, 1000}) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE("count " + std::to_string(count) + ", seed " + std::to_string(seed));
            // The seed differs for every pair because each count is smaller than 7919: count 10
            // with seed 1 gives 7929. A failing case can so be repeated from its trace alone.
            const std::vector<Vec2> points =
                test::UniformPoints(count, seed * 7919u + static_cast<unsigned>(count));
            calc.CalculateTriangulation(points, result);
            // The vertices keep the input order, which is what lets the triangle indices be read
            // as indices into the caller's points.
            EXPECT_EQ(result.Vertices, points);
            // Random points have, in practice, no four on one circle, so the Delaunay
            // triangulation is unique and can be compared with CGAL's triangle by triangle.
            EXPECT_EQ(Triples(result.Triangles), test::CgalTriples(points));
            EXPECT_TRUE(result.Verify());
        }
    }
}

TEST(DelaunayCalculatorTest, TrianglesAreCounterClockwise) {
    const std::vector<Vec2> points = test::UniformPoints(200, 5);
    const DelaunayTriangulation result = DelaunayCalculator().CalculateTriangulation(points);
    // Triangles is a flat list with three indices for each triangle, hence the step of 3. The
    // corners are passed on in the listed order, since the check relies on clockwise corners not
    // giving a positive area.
    for (std::size_t t = 0; t < result.Triangles.size(); t += 3) {
        const std::vector<Vec2> corners = {points[static_cast<std::size_t>(result.Triangles[t])],
                                           points[static_cast<std::size_t>(result.Triangles[t + 1])],
                                           points[static_cast<std::size_t>(result.Triangles[t + 2])]};
        EXPECT_GT(test::AreaOf(corners), 0.0) << "triangle " << t / 3;
    }
}

TEST(DelaunayCalculatorTest, ThreePointsMakeOneTriangle) {
    // Clockwise input: the result still runs counter-clockwise.
    const std::vector<Vec2> points = {{0, 0}, {0, 1}, {1, 0}};
    const DelaunayTriangulation result = DelaunayCalculator().CalculateTriangulation(points);
    // From (0,0), going by (1,0) to (0,1) turns left, so the counter-clockwise order is 0, 2, 1
    // and not the input order 0, 1, 2.
    EXPECT_EQ(Triples(result.Triangles), (std::vector<test::Triple>{{0, 2, 1}}));
}

TEST(DelaunayCalculatorTest, SquareOfFourPointsKeepsItsHull) {
    // Cocircular: either diagonal is Delaunay, but both triangles must be there.
    const std::vector<Vec2> points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const DelaunayTriangulation result = DelaunayCalculator().CalculateTriangulation(points);
    // This has to stop the test on failure, because the loop below reads the indices 0 to 5.
    ASSERT_EQ(result.Triangles.size(), 6u);
    std::vector<Vec2> first, second;
    for (int k = 0; k < 3; ++k) {
        first.push_back(points[static_cast<std::size_t>(result.Triangles[static_cast<std::size_t>(k)])]);
        second.push_back(points[static_cast<std::size_t>(result.Triangles[static_cast<std::size_t>(k + 3)])]);
    }
    // Either diagonal cuts the unit square into two halves of 0.5, so the sum is 1 whichever one
    // the calculator picks. A lost hull triangle would leave only 0.5.
    EXPECT_DOUBLE_EQ(test::AreaOf(first) + test::AreaOf(second), 1.0);
    EXPECT_TRUE(result.Verify());
}

// Regular grids are full of cocircular quads and collinear hull points; exact circles, duplicates and
// points a hair apart test the exact predicates where rounding used to decide.
std::vector<Vec2> Grid(int columns, int rows, float step) {
    std::vector<Vec2> points;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Each coordinate is computed from its own index instead of by adding up steps. All
            // points of a row so share the very same y and all of a column the same x, which keeps
            // them exactly collinear even when the step, such as 0.4, is not exact in float.
            points.emplace_back(static_cast<float>(c) * step, static_cast<float>(r) * step);
        }
    }
    return points;
}

TEST(DelaunayCalculatorTest, DegenerateSetsGiveExactDelaunayTriangulations) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
    };
    // The offsets are chosen to survive in float. Near 0.3 neighbouring floats are about 3e-8
    // apart, so 1e-7 is some three steps and the points stay distinct; near 1e4 the spacing is
    // about 0.001, so offsets of 0.5 and 1 are exact.
    std::vector<Case> cases = {
        {"grid 5 x 3", Grid(5, 3, 0.4f)},
        {"grid 12 x 12", Grid(12, 12, 1.0f)},
        {"grid 30 x 30 at 1e-4", Grid(30, 30, 1e-4f)},
        {"twelve on a circle and its centre",
         {{5, 0}, {4, 3}, {3, 4}, {0, 5}, {-3, 4}, {-4, 3}, {-5, 0}, {-4, -3}, {-3, -4}, {0, -5}, {3, -4}, {4, -3}, {0, 0}}},
        {"a line and one point off it", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {1.5f, 1e-3f}}},
        {"collinear hull with inner points", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 3}, {0, 3}, {1, 1}, {2, 2}, {1.5f, 0.5f}}},
        {"near-duplicates 1e-7 apart", {{0.3f, 0.2f}, {0.3f + 1e-7f, 0.2f}, {0.3f, 0.2f + 1e-7f}, {-0.4f, 0.1f}, {0.1f, -0.5f}, {0.2f, 0.6f}}},
        {"large coordinates", {{1e4f, 1e4f}, {1e4f + 1, 1e4f}, {1e4f, 1e4f + 1}, {1e4f + 1, 1e4f + 1}, {1e4f + 0.5f, 1e4f + 0.5f}}},
    };
    // Many points on a few circles through float-exact coordinates, and a dense uniform cloud.
    std::vector<Vec2> rings;
    for (int x = -20; x <= 20; ++x) {
        for (int y = -20; y <= 20; ++y) {
            // These sums of squares have many whole-number solutions: 12 points for 25, 12 for 169
            // and 24 for 325, 48 in all. Dividing by 8 is exact in binary, so the points of each
            // ring remain exactly on one circle.
            if (x * x + y * y == 25 || x * x + y * y == 169 || x * x + y * y == 325) {
                rings.emplace_back(static_cast<float>(x) / 8.0f, static_cast<float>(y) / 8.0f);
            }
        }
    }
    cases.push_back({"points on three circles", rings});
    DelaunayCalculator calc;
    DelaunayTriangulation result;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calc.CalculateTriangulation(c.points, result);
        // Cocircular points allow several correct triangulations, so a comparison with CGAL's
        // choice could fail for a valid result. The checker tests the Delaunay property itself.
        EXPECT_EQ(test::ExactDelaunayFault(c.points, result.Triangles), "");
        EXPECT_TRUE(result.Verify());
    }
}

TEST(DelaunayCalculatorTest, RepeatedPointsAreLeftOutAndTheFirstCopyStays) {
    // The ten points take the indices 0 to 9, so the copies appended below are 10, 11 and 12.
    // Point 3 is repeated twice, which covers more than one copy of the same point.
    std::vector<Vec2> points = test::UniformPoints(10, 21, 1.0f);
    points.push_back(points[3]);
    points.push_back(points[7]);
    points.push_back(points[3]);
    // And in the ordered path for larger sets, including a copy of the highest point.
    std::vector<Vec2> many = test::UniformPoints(500, 22, 1.0f);
    int highest = 0;
    for (int i = 1; i < 500; ++i) {
        const Vec2& p = many[static_cast<std::size_t>(i)];
        const Vec2& h = many[static_cast<std::size_t>(highest)];
        // Equal heights are decided by the larger x, so exactly one point counts as highest unless
        // two are identical.
        highest = p.y > h.y || (p.y == h.y && p.x > h.x) ? i : highest;
    }
    // Inserting at the front moves every index up by one. The inserted copy is now the first, so
    // the one to be left out is the original at highest + 1.
    many.insert(many.begin(), many[static_cast<std::size_t>(highest)]);
    // After the insertion the list holds 501 points, so this copy gets index 501.
    many.push_back(many[100]);
    DelaunayCalculator calc;
    // The second set expects highest + 1 because highest was found before the insertion.
    for (const auto& [set, copies] : {std::pair{points, std::vector<int>{10, 11, 12}}, std::pair{many, std::vector<int>{static_cast<int>(highest) + 1, 501}}}) {
        const DelaunayTriangulation result = calc.CalculateTriangulation(set);
        EXPECT_EQ(test::ExactDelaunayFault(set, result.Triangles), "");
        for (const int copy : copies) {
            EXPECT_EQ(std::count(result.Triangles.begin(), result.Triangles.end(), copy), 0) << "copy " << copy;
        }
    }
}

TEST(DelaunayCalculatorTest, PointsOnOneLineMakeNoTriangle) {
    DelaunayCalculator calc;
    EXPECT_TRUE(calc.CalculateTriangulation(std::vector<Vec2>{{0, 0}, {1, 1}, {3, 3}, {2, 2}}).Triangles.empty());
    // Three entries satisfy the minimum count, yet only one distinct point remains. That has to
    // give an empty result and not an exception.
    EXPECT_TRUE(calc.CalculateTriangulation(std::vector<Vec2>{{5, 5}, {5, 5}, {5, 5}}).Triangles.empty());
    std::vector<Vec2> line;
    for (int i = 0; i < 100; ++i) {
        // The remainder gives just 17 different x values, from 0 to 4, so the 100 points are both
        // collinear and full of repeats, and they do not arrive in sorted order as a whole.
        line.emplace_back(static_cast<float>(i % 17) * 0.25f, 2.0f);
    }
    EXPECT_TRUE(calc.CalculateTriangulation(line).Triangles.empty());
}

TEST(DelaunayCalculatorTest, NonFinitePointsAreLeftOut) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    std::vector<Vec2> points = {{nan, 0}, {0, 0}, {1, 0}, {0, inf}, {0, 1}, {1, 1}};
    const DelaunayTriangulation result = DelaunayCalculator().CalculateTriangulation(points);
    // Without points 0 and 3 the unit square remains, which makes two triangles or six indices.
    // The remaining points keep their input indices 1, 2, 4 and 5; they are not renumbered.
    EXPECT_EQ(result.Triangles.size(), 6u);
    for (const int i : result.Triangles) {
        EXPECT_TRUE(i != 0 && i != 3) << i;
    }
}

TEST(DelaunayCalculatorTest, SameTriangulationAtEveryScale) {
    DelaunayCalculator calc;
    DelaunayTriangulation result;
    for (const int count : {10, 200}) {
        const std::vector<Vec2> base = test::UniformPoints(count, 31u + static_cast<unsigned>(count), 1.0f);
        for (const float scale : {1e-3f, 1e-2f, 0.1f, 1.0f, 10.0f, 1e3f, 1e4f}) {
            SCOPED_TRACE("count " + std::to_string(count) + ", scale " + std::to_string(scale));
            std::vector<Vec2> points;
            for (const Vec2& p : base) {
                points.push_back(p * scale);
            }
            calc.CalculateTriangulation(points, result);
            // CGAL gets the scaled points and not the base set, since the multiplication rounds in
            // float and both sides must work on identical coordinates.
            EXPECT_EQ(Triples(result.Triangles), test::CgalTriples(points));
        }
    }
}

TEST(DelaunayCalculatorTest, LargeSetMatchesCgal) {
    const std::vector<Vec2> points = test::UniformPoints(50000, 77);
    const DelaunayTriangulation result = DelaunayCalculator().CalculateTriangulation(points);
    // Fifty times the largest count of the random sets above, with a fresh calculator whose
    // working lists have to grow from nothing.
    EXPECT_EQ(Triples(result.Triangles), test::CgalTriples(points));
}

TEST(DelaunayCalculatorTest, MisuseStopsWithTheDocumentedErrors) {
    DelaunayCalculator calc;
    DelaunayTriangulation result;
    const std::vector<Vec2> two = {{0, 0}, {1, 0}};
    try {
        calc.CalculateTriangulation(two, result);
        // FAIL records the failure and returns from the test, so the handler below sees only what
        // the calculator throws.
        FAIL() << "two points were accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "You need at least 3 points for a triangulation");
    }
    try {
        // The cast selects the overload that takes a pointer; a bare nullptr would not state which
        // one is meant.
        calc.CalculateTriangulation(static_cast<const std::vector<Vec2>*>(nullptr), result);
        FAIL() << "a missing list was accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("points"), std::string::npos) << e.what();
    }
    EXPECT_THROW(calc.CalculateTriangulation(std::vector<Vec2>{}), std::invalid_argument);
}

TEST(DelaunayCalculatorTest, ResultIsClearedBeforeItIsFilled) {
    DelaunayCalculator calc;
    DelaunayTriangulation result;
    calc.CalculateTriangulation(test::UniformPoints(50, 9), result);
    const std::vector<Vec2> three = {{0, 0}, {1, 0}, {0, 1}};
    // The same result object goes from 50 points to 3. Anything left from the first run would show
    // up as more than 3 vertices or 3 indices.
    calc.CalculateTriangulation(three, result);
    EXPECT_EQ(result.Vertices.size(), 3u);
    EXPECT_EQ(result.Triangles.size(), 3u);
}

TEST(DelaunayTriangulationTest, VerifyRejectsNonDelaunayAndInconsistentLists) {
    // The square split along the wrong diagonal of a kite: (0,0) lies inside the other circle.
    DelaunayTriangulation kite;
    kite.Vertices = {{0, 0}, {2, -1}, {4, 0}, {2, 1}};
    // Split along the short diagonal from 1 to 3. The circle through 0, 1 and 3 has its centre at
    // (1.25, 0) and radius 1.25, and vertex 2 at (4, 0) lies well outside it.
    kite.Triangles = {0, 1, 3, 1, 2, 3};
    EXPECT_TRUE(kite.Verify());
    // Split along the long diagonal from 0 to 2. Both triangles are still counter-clockwise and
    // cover the kite, but the circle through 0, 1 and 2 has its centre at (2, 1.5) and radius 2.5,
    // so vertex 3 at (2, 1) lies inside it. Only the circle test can reject this list.
    kite.Triangles = {0, 1, 2, 0, 2, 3};
    EXPECT_FALSE(kite.Verify());

    DelaunayTriangulation broken;
    broken.Vertices = {{0, 0}, {1, 0}, {0, 1}};
    // Three kinds of inconsistent list follow: a length that is not a multiple of three, an index
    // equal to the vertex count, and a negative index. Verify has to answer false to each.
    broken.Triangles = {0, 1};
    EXPECT_FALSE(broken.Verify());
    broken.Triangles = {0, 1, 3};
    EXPECT_FALSE(broken.Verify());
    broken.Triangles = {0, 1, -1};
    EXPECT_FALSE(broken.Verify());

    broken.Clear();
    EXPECT_TRUE(broken.Vertices.empty());
    EXPECT_TRUE(broken.Triangles.empty());
}

}  // namespace
}  // namespace forcerun

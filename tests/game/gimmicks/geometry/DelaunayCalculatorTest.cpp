// The triangulation against CGAL's on random sets, its errors, and Verify's checks.
#include "GeometryTestSupport.h"

#include "game/gimmicks/geometry/DelaunayCalculator.h"
#include "game/gimmicks/geometry/DelaunayTriangulation.h"
#include "game/gimmicks/geometry/Geom.h"

#include <gtest/gtest.h>

#include <stdexcept>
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
            const std::vector<Vec2> points =
                test::UniformPoints(count, seed * 7919u + static_cast<unsigned>(count));
            calc.CalculateTriangulation(points, result);
            EXPECT_EQ(result.Vertices, points);
            EXPECT_EQ(Triples(result.Triangles), test::CgalTriples(points));
            EXPECT_TRUE(result.Verify());
        }
    }
}

TEST(DelaunayCalculatorTest, TrianglesAreCounterClockwise) {
    const std::vector<Vec2> points = test::UniformPoints(200, 5);
    const DelaunayTriangulation result = DelaunayCalculator().CalculateTriangulation(points);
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
    EXPECT_EQ(Triples(result.Triangles), (std::vector<test::Triple>{{0, 2, 1}}));
}

TEST(DelaunayCalculatorTest, SquareOfFourPointsKeepsItsHull) {
    // Cocircular: either diagonal is Delaunay, but both triangles must be there.
    const std::vector<Vec2> points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const DelaunayTriangulation result = DelaunayCalculator().CalculateTriangulation(points);
    ASSERT_EQ(result.Triangles.size(), 6u);
    std::vector<Vec2> first, second;
    for (int k = 0; k < 3; ++k) {
        first.push_back(points[static_cast<std::size_t>(result.Triangles[static_cast<std::size_t>(k)])]);
        second.push_back(points[static_cast<std::size_t>(result.Triangles[static_cast<std::size_t>(k + 3)])]);
    }
    EXPECT_DOUBLE_EQ(test::AreaOf(first) + test::AreaOf(second), 1.0);
    EXPECT_TRUE(result.Verify());
}

TEST(DelaunayCalculatorTest, MisuseStopsWithTheDocumentedErrors) {
    DelaunayCalculator calc;
    DelaunayTriangulation result;
    const std::vector<Vec2> two = {{0, 0}, {1, 0}};
    try {
        calc.CalculateTriangulation(two, result);
        FAIL() << "two points were accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "You need at least 3 points for a triangulation");
    }
    try {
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
    calc.CalculateTriangulation(three, result);
    EXPECT_EQ(result.Vertices.size(), 3u);
    EXPECT_EQ(result.Triangles.size(), 3u);
}

TEST(DelaunayTriangulationTest, VerifyRejectsNonDelaunayAndInconsistentLists) {
    // The square split along the wrong diagonal of a kite: (0,0) lies inside the other circle.
    DelaunayTriangulation kite;
    kite.Vertices = {{0, 0}, {2, -1}, {4, 0}, {2, 1}};
    kite.Triangles = {0, 1, 3, 1, 2, 3};
    EXPECT_TRUE(kite.Verify());
    kite.Triangles = {0, 1, 2, 0, 2, 3};
    EXPECT_FALSE(kite.Verify());

    DelaunayTriangulation broken;
    broken.Vertices = {{0, 0}, {1, 0}, {0, 1}};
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

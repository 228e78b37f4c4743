// The diagram's structure: vertices are circumcentres, edges run counter-clockwise with the cell on
// their left, hull sites open with a pair of rays, and misuse stops with the documented error.
#include "GeometryTestSupport.h"

#include "game/gimmicks/geometry/Geom.h"
#include "game/gimmicks/geometry/VectorExtensions.h"
#include "game/gimmicks/geometry/VoronoiCalculator.h"

#include <gtest/gtest.h>

#include <numbers>
#include <random>
#include <stdexcept>
#include <string>

namespace forcerun {
namespace {

using EdgeType = VoronoiDiagram::EdgeType;

// A point on the edge's line and its walking direction, with the cell on its left.
void EdgeLine(const VoronoiDiagram& d, const VoronoiDiagram::Edge& e, Vec2& a, Vec2& dir) {
    a = d.Vertices[static_cast<std::size_t>(e.Vert0)];
    dir = e.Type == EdgeType::Segment ? d.Vertices[static_cast<std::size_t>(e.Vert1)] - a
          : e.Type == EdgeType::RayCW ? -e.Direction
                                      : e.Direction;
}

TEST(VoronoiCalculatorTest, ThreePointsGiveOneVertexAndTwoRaysPerSite) {
    const std::vector<Vec2> points = {{0, 0}, {4, 0}, {0, 4}};
    const VoronoiDiagram d = VoronoiCalculator().CalculateDiagram(points);
    ASSERT_EQ(d.Vertices.size(), 1u);
    EXPECT_EQ(d.Vertices[0], Vec2(2, 2));
    EXPECT_EQ(d.Sites, points);
    ASSERT_EQ(d.FirstEdgeBySite, (std::vector<int>{0, 2, 4}));
    ASSERT_EQ(d.Edges.size(), 6u);
    for (int site = 0; site < 3; ++site) {
        const VoronoiDiagram::Edge& out = d.Edges[static_cast<std::size_t>(2 * site)];
        const VoronoiDiagram::Edge& in = d.Edges[static_cast<std::size_t>(2 * site + 1)];
        EXPECT_EQ(out.Type, EdgeType::RayCCW);
        EXPECT_EQ(in.Type, EdgeType::RayCW);
        for (const auto* e : {&out, &in}) {
            EXPECT_EQ(e->Site, site);
            EXPECT_EQ(e->Vert0, 0);
            EXPECT_EQ(e->Vert1, -1);
            // Away from the hull: the triangle's centroid lies behind the ray.
            const Vec2& s = points[static_cast<std::size_t>(site)];
            EXPECT_LT(glm::dot(e->Direction, (points[0] + points[1] + points[2]) / 3.0f - s), 0.0f);
        }
    }
    // Site 0 at the origin: out along the hull edge to (0, 4) turned, i.e. towards -x; back in
    // along the edge to (4, 0) turned, i.e. from -y.
    EXPECT_EQ(d.Edges[0].Direction, Vec2(-4, 0));
    EXPECT_EQ(d.Edges[1].Direction, Vec2(0, -4));
}

// The diagram of `points` against CGAL's triangulation and the conventions of its edges.
void ExpectSoundDiagram(const std::vector<Vec2>& points, const VoronoiDiagram& d) {
    const int count = static_cast<int>(points.size());
    ASSERT_EQ(d.Triangulation.Triangles.size(), 3 * d.Vertices.size());
    EXPECT_EQ(test::Triples(d.Triangulation.Triangles), test::CgalTriples(points));
    // Every vertex is its triangle's circumcentre.
    for (std::size_t t = 0; t < d.Vertices.size(); ++t) {
        const Vec2& v = d.Vertices[t];
        ASSERT_TRUE(VectorExtensions::IsReal(v)) << "vertex " << t;
        const double r0 =
            test::Distance(v, points[static_cast<std::size_t>(d.Triangulation.Triangles[3 * t])]);
        for (int k = 1; k < 3; ++k) {
            const double rk =
                test::Distance(v, points[static_cast<std::size_t>(d.Triangulation.Triangles[3 * t + k])]);
            EXPECT_NEAR(rk, r0, 1e-4 * (1.0 + r0)) << "vertex " << t;
        }
    }
    // Edges grouped by site, each with its site strictly on the left, and the runs closed.
    ASSERT_EQ(d.FirstEdgeBySite.size(), points.size());
    int rays = 0;
    for (int s = 0; s < count; ++s) {
        const int first = d.FirstEdgeBySite[static_cast<std::size_t>(s)];
        const int end = d.EndEdgeOfSite(s);
        ASSERT_LT(first, end) << "site " << s;
        int siteRays = 0;
        for (int e = first; e < end; ++e) {
            const VoronoiDiagram::Edge& edge = d.Edges[static_cast<std::size_t>(e)];
            EXPECT_EQ(edge.Site, s);
            EXPECT_NE(edge.Type, EdgeType::Line);
            Vec2 a, dir;
            EdgeLine(d, edge, a, dir);
            EXPECT_TRUE(Geom::ToTheLeft(points[static_cast<std::size_t>(s)], a, a + dir)) << "edge " << e;
            if (edge.Type == EdgeType::Segment) {
                EXPECT_TRUE(std::isnan(edge.Direction.x) && std::isnan(edge.Direction.y));
                // Consecutive segments meet: this one ends where the next one starts.
                const VoronoiDiagram::Edge& next =
                    d.Edges[static_cast<std::size_t>(e + 1 < end ? e + 1 : first)];
                if (next.Type == EdgeType::Segment) {
                    EXPECT_EQ(edge.Vert1, next.Vert0) << "edge " << e;
                }
            } else {
                EXPECT_EQ(edge.Vert1, -1);
                ++siteRays;
            }
        }
        // A hull site has exactly one pair of rays, an inner site none.
        EXPECT_TRUE(siteRays == 0 || siteRays == 2) << "site " << s;
        rays += siteRays;
    }
    // Triangles = 2n - 2 - h for h hull points, and every hull site has two rays.
    const int hull = 2 * count - 2 - static_cast<int>(d.Vertices.size());
    EXPECT_EQ(rays, 2 * hull);
}

TEST(VoronoiCalculatorTest, StructureOnRandomSets) {
    VoronoiCalculator calc;
    VoronoiDiagram d;
    for (const int count : {10, 100, 1000}) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE("count " + std::to_string(count) + ", seed " + std::to_string(seed));
            const std::vector<Vec2> points =
                test::UniformPoints(count, seed + 100u * static_cast<unsigned>(count));
            calc.CalculateDiagram(points, d);
            ExpectSoundDiagram(points, d);
        }
    }
}

TEST(VoronoiCalculatorTest, SiteOfHighDegreeKeepsItsEdgesInOrder) {
    // A hub inside a slightly uneven ring: the hub touches every one of the 40 triangles, more than
    // a short run, so its pairs go through the merging sort.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> jitter(-0.05f, 0.05f);
    std::vector<Vec2> points = {{0.3f, -0.2f}};
    for (int k = 0; k < 40; ++k) {
        const float angle = static_cast<float>(k) * 2.0f * std::numbers::pi_v<float> / 40.0f;
        const float radius = 10.0f + jitter(rng);
        points.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    const VoronoiDiagram d = VoronoiCalculator().CalculateDiagram(points);
    ExpectSoundDiagram(points, d);
    ASSERT_EQ(d.EndEdgeOfSite(0) - d.FirstEdgeBySite[0], 40);
}

TEST(VoronoiCalculatorTest, FewerThanThreePointsFailBeforeTriangulating) {
    VoronoiCalculator calc;
    VoronoiDiagram d;
    for (const std::vector<Vec2>& points : {std::vector<Vec2>{}, std::vector<Vec2>{{0, 0}, {1, 0}}}) {
        try {
            calc.CalculateDiagram(points, d);
            FAIL() << points.size() << " points were accepted";
        } catch (const std::invalid_argument&) {
            FAIL() << "the triangulation's error came first";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "Not implemented for < 3 vertices");
        }
    }
}

TEST(VoronoiCalculatorTest, ComparerOrdersBySiteThenCounterClockwiseFromPlusX) {
    using Cmp = VoronoiCalculator::PointTriangleComparer;
    // Directions in strictly increasing angle, starting on the +x axis and crossing -x.
    const std::vector<Vec2> ordered = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        for (std::size_t j = 0; j < ordered.size(); ++j) {
            EXPECT_EQ(Cmp::DirectionBefore(ordered[i], ordered[j]), i < j) << i << " vs " << j;
        }
    }
    const Cmp cmp;
    EXPECT_TRUE(cmp({0, 5, {1, -1}}, {1, 0, {1, 0}}));
    EXPECT_FALSE(cmp({1, 0, {1, 0}}, {0, 5, {1, -1}}));
    EXPECT_TRUE(cmp({2, 3, {1, 0}}, {2, 1, {0, 1}}));
}

}  // namespace
}  // namespace forcerun

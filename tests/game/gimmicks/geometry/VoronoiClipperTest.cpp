// Clipping cells against outlines: exact small cases, the tiling of an outline by the cells of all
// sites, misuse, and random wall breaks with near-duplicate points that must never hang or crash.
#include "GeometryTestSupport.h"

#include "game/gimmicks/geometry/Geom.h"
#include "game/gimmicks/geometry/VectorExtensions.h"
#include "game/gimmicks/geometry/VoronoiCalculator.h"
#include "game/gimmicks/geometry/VoronoiClipper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>

namespace forcerun {
namespace {

const std::vector<Vec2> kSquare = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
const std::vector<Vec2> kSlab = {{-1, -0.5f}, {1, -0.5f}, {1, 0.5f}, {-1, 0.5f}};

// Equal as closed outlines: the same points in the same cyclic order, starting anywhere.
::testing::AssertionResult SameOutline(const std::vector<Vec2>& got, const std::vector<Vec2>& want) {
    if (got.size() == want.size()) {
        for (std::size_t shift = 0; shift < got.size(); ++shift) {
            bool same = true;
            for (std::size_t i = 0; i < got.size() && same; ++i) {
                same = glm::length(got[(i + shift) % got.size()] - want[i]) < 1e-5f;
            }
            if (same) {
                return ::testing::AssertionSuccess();
            }
        }
    }
    auto result = ::testing::AssertionFailure() << "outline";
    for (const Vec2& p : got) {
        result << " (" << p.x << ", " << p.y << ")";
    }
    return result;
}

TEST(VoronoiClipperTest, LoneSiteKeepsTheWholeSquare) {
    const std::vector<Vec2> sites = {{0, 0}, {100, 3}, {-40, 90}, {-30, -100}};
    const VoronoiDiagram d = VoronoiCalculator().CalculateDiagram(sites);
    std::vector<Vec2> cell = {{7, 7}};  // stale content is cleared
    VoronoiClipper().ClipSite(d, kSquare, 0, cell);
    EXPECT_TRUE(SameOutline(cell, kSquare));
}

TEST(VoronoiClipperTest, CloseNeighbourCutsAlongTheBisector) {
    // The sites at (0, 0) and (1, 0) share the bisector x = 0.5.
    const std::vector<Vec2> sites = {{0, 0}, {1, 0}, {-50, 80}, {-50, -80}};
    const VoronoiDiagram d = VoronoiCalculator().CalculateDiagram(sites);
    VoronoiClipper clipper;
    std::vector<Vec2> cell;
    clipper.ClipSite(d, kSquare, 0, cell);
    EXPECT_TRUE(SameOutline(cell, {{-1, -1}, {0.5f, -1}, {0.5f, 1}, {-1, 1}}));
    EXPECT_NEAR(Geom::Area(cell), 3.0f, 1e-5f);
    clipper.ClipSite(d, kSquare, 1, cell);
    EXPECT_TRUE(SameOutline(cell, {{0.5f, -1}, {1, -1}, {1, 1}, {0.5f, 1}}));
}

TEST(VoronoiClipperTest, OutlinePointsOnACellBorderStay) {
    // The bisector x = 1 runs through two corners of the square.
    const std::vector<Vec2> sites = {{0, 0}, {2, 0}, {-50, 80}, {-50, -80}};
    const VoronoiDiagram d = VoronoiCalculator().CalculateDiagram(sites);
    std::vector<Vec2> cell;
    VoronoiClipper().ClipSite(d, kSquare, 0, cell);
    ASSERT_GE(cell.size(), 4u);
    EXPECT_NEAR(Geom::Area(cell), 4.0f, 1e-5f);
    for (const Vec2& corner : kSquare) {
        EXPECT_NE(std::find(cell.begin(), cell.end(), corner), cell.end()) << corner.x << ", " << corner.y;
    }
}

TEST(VoronoiClipperTest, CellOutsideTheOutlineIsEmptyAndOrientationIsKept) {
    const std::vector<Vec2> sites = {{0, 0}, {10, 0}, {0, 10}};
    const VoronoiDiagram d = VoronoiCalculator().CalculateDiagram(sites);
    VoronoiClipper clipper;
    std::vector<Vec2> cell;
    clipper.ClipSite(d, kSquare, 1, cell);
    EXPECT_TRUE(cell.empty());
    const std::vector<Vec2> clockwise(kSquare.rbegin(), kSquare.rend());
    clipper.ClipSite(d, clockwise, 0, cell);
    EXPECT_FLOAT_EQ(Geom::Area(cell), -4.0f);
    clipper.ClipSite(d, std::vector<Vec2>{}, 0, cell);
    EXPECT_TRUE(cell.empty());
}

TEST(VoronoiClipperTest, MisuseStopsTheClip) {
    VoronoiDiagram d = VoronoiCalculator().CalculateDiagram(std::vector<Vec2>{{0, 0}, {10, 0}, {0, 10}});
    VoronoiClipper clipper;
    std::vector<Vec2> cell;
    EXPECT_THROW(clipper.ClipSite(d, kSquare, 3, cell), std::out_of_range);
    EXPECT_THROW(clipper.ClipSite(d, kSquare, -1, cell), std::out_of_range);
    d.Edges[static_cast<std::size_t>(d.FirstEdgeBySite[1])].Type = VoronoiDiagram::EdgeType::Line;
    try {
        clipper.ClipSite(d, kSquare, 1, cell);
        FAIL() << "a line edge was clipped";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Haven't implemented voronoi halfplanes yet");
    }
}

TEST(VoronoiClipperTest, PointsOnOneLineAreRefusedWithAClearError) {
    // Their cells are strips without corners; empty cells handed out in silence would lose the slab.
    const std::vector<std::vector<Vec2>> inputs = {
        {{-0.5f, 0}, {0, 0}, {0.25f, 0}, {0.5f, 0}},
        {{-0.3f, -0.3f}, {0.1f, 0.1f}, {0.2f, 0.2f}, {0.1f, 0.1f}},
        {{0.1f, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.1f}},
    };
    VoronoiCalculator calc;
    VoronoiDiagram d;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE("input " + std::to_string(i));
        try {
            calc.CalculateDiagram(inputs[i], d);
            FAIL() << "points on one line were accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "The points lie on one line; their cells are strips without corners");
        }
        EXPECT_TRUE(d.Edges.empty());
    }
    // One point off the line is enough for a diagram.
    std::vector<Vec2> almost = inputs[0];
    almost.emplace_back(0.1f, 1e-6f);
    EXPECT_NO_THROW(calc.CalculateDiagram(almost, d));
}

// Clips every site's cell and checks the cells tile the outline: their areas add up to its area
// and each cell lies in its site's true Voronoi cell, so no two overlap.
void ExpectTiling(VoronoiCalculator& calc, VoronoiClipper& clipper, const std::vector<Vec2>& sites,
                  const std::vector<Vec2>& outline, double tolerance) {
    VoronoiDiagram d;
    calc.CalculateDiagram(sites, d);
    std::vector<Vec2> cell;
    double sum = 0.0;
    for (std::size_t s = 0; s < sites.size(); ++s) {
        clipper.ClipSite(d, outline, static_cast<int>(s), cell);
        ASSERT_TRUE(cell.empty() || cell.size() >= 3) << "site " << s;
        const double area = test::AreaOf(cell);
        EXPECT_GE(area, -tolerance) << "site " << s;
        EXPECT_TRUE(test::InsideTrueCell(cell, sites, s, tolerance)) << "site " << s;
        sum += area;
    }
    EXPECT_NEAR(sum, test::AreaOf(outline), tolerance * (1.0 + std::fabs(test::AreaOf(outline))));
}

TEST(VoronoiClipperTest, CellsTileTheOutlineOnRandomSets) {
    // A hexagon that leaves some sites outside, so cells of every kind occur: whole, cut, empty.
    std::vector<Vec2> hexagon;
    for (int k = 0; k < 6; ++k) {
        const float angle = static_cast<float>(k) * std::numbers::pi_v<float> / 3.0f + 0.2f;
        hexagon.emplace_back(90.0f * std::cos(angle), 90.0f * std::sin(angle));
    }
    VoronoiCalculator calc;
    VoronoiClipper clipper;
    for (const int count : {10, 100, 1000}) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE("count " + std::to_string(count) + ", seed " + std::to_string(seed));
            ExpectTiling(calc, clipper, test::UniformPoints(count, seed + 31u * static_cast<unsigned>(count)),
                         hexagon, 1e-3);
        }
    }
}

// The wall's break: |N(0.5, 0.5)| from the slab's centre at a uniform angle (Box-Muller, as the
// wall draws them).
struct BreakPoints {
    std::mt19937 rng;
    std::uniform_real_distribution<float> unit{0.0f, 1.0f};

    explicit BreakPoints(unsigned seed) : rng(seed) {}

    float Normal(float mean, float stddev) {
        const float u1 = unit(rng);
        const float u2 = unit(rng);
        return std::sqrt(-2.0f * std::log(u1)) * std::sin(2.0f * std::numbers::pi_v<float> * u2) * stddev +
               mean;
    }

    Vec2 Next() {
        const float r = std::fabs(Normal(0.5f, 0.5f));
        const float theta = unit(rng) * 2.0f * std::numbers::pi_v<float>;
        return {r * std::cos(theta), r * std::sin(theta)};
    }
};

// Breaks of the wall that once went wrong: two nearly cocircular triangles whose circumcentres lie
// a hair apart (rounding swapped them and a whole cell was clipped away), and nearly flat hull
// triangles whose circumcentres lie thousands of units out (the rays through them cut the slab's
// corners off, and crossings landed off the slab).
TEST(VoronoiClipperTest, CellsTileTheSlabInHardBreaks) {
    const std::vector<std::vector<Vec2>> breaks = {
        {{0.495054543f, 0.24136816f},
         {-0.489733666f, 0.829511702f},
         {0.106632702f, 0.0124184219f},
         {-0.115168095f, -0.206091076f},
         {0.037024077f, -0.0119038289f},
         {-0.0536103137f, 0.0528143272f},
         {0.0369876809f, 0.125862747f},
         {0.147559807f, 0.114077374f},
         {0.351691484f, -0.490825742f},
         {-0.0101301903f, 0.331941158f}},
        {{-0.210169986f, 0.287099987f},
         {-0.0458641276f, 0.106496684f},
         {-0.262710035f, -0.176457703f},
         {-0.595742762f, -0.175710797f},
         {0.0262844991f, 0.570947707f},
         {-0.272012979f, 0.119489513f},
         {-0.276074618f, -0.496056259f},
         {-0.255378574f, 0.200748682f},
         {0.0091056535f, 0.0227274653f},
         {-0.0957545862f, -0.0066251508f}},
        {{-0.541452944f, 1.29816341f},
         {-0.268356472f, -1.07459199f},
         {-0.380246371f, -0.542314827f},
         {0.287873894f, -0.507010996f},
         {0.895662487f, 0.113017529f},
         {-0.0888410211f, -0.0859971941f},
         {0.348565459f, -0.174057811f},
         {0.334972709f, 0.238461763f},
         {0.564567506f, 0.701765954f},
         {-0.0450194962f, -0.170614183f}},
    };
    VoronoiCalculator calc;
    VoronoiClipper clipper;
    for (std::size_t b = 0; b < breaks.size(); ++b) {
        SCOPED_TRACE("break " + std::to_string(b));
        ExpectTiling(calc, clipper, breaks[b], kSlab, 2e-4);
    }
}

// What is wrong with the cells of one break, or an empty string. The triangulation must be exactly
// Delaunay; every cell empty or a finite polygon of three or more points within the outline's
// bounds; no cell corner nearer to another site than to its own (so no two cells overlap); a
// repeated site's cell empty; and the areas adding up to the outline's, all within `relTol` of the
// outline's size.
std::string BreakFault(VoronoiCalculator& calc, VoronoiClipper& clipper, const std::vector<Vec2>& sites,
                       const std::vector<Vec2>& outline, double relTol, VoronoiDiagram& d, std::vector<Vec2>& cell) {
    calc.CalculateDiagram(sites, d);
    std::string fault = test::ExactDelaunayFault(sites, d.Triangulation.Triangles);
    if (!fault.empty()) {
        return fault;
    }
    Vec2 lo = outline[0];
    Vec2 hi = outline[0];
    for (const Vec2& p : outline) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const double size = static_cast<double>(std::max(hi.x - lo.x, hi.y - lo.y));
    const double tolerance = relTol * size;
    const double outlineArea = test::AreaOf(outline);
    double sum = 0.0;
    for (std::size_t s = 0; s < sites.size(); ++s) {
        const std::string at = "site " + std::to_string(s) + ": ";
        clipper.ClipSite(d, outline, static_cast<int>(s), cell);
        if (!cell.empty() && cell.size() < 3) {
            return at + "a cell of " + std::to_string(cell.size()) + " points";
        }
        for (const Vec2& p : cell) {
            const auto outside = [&](float v, float from, float to) {
                return static_cast<double>(v) < static_cast<double>(from) - tolerance ||
                       static_cast<double>(v) > static_cast<double>(to) + tolerance;
            };
            if (!VectorExtensions::IsReal(p) || outside(p.x, lo.x, hi.x) || outside(p.y, lo.y, hi.y)) {
                return at + "a corner off the outline at " + std::to_string(p.x) + ", " + std::to_string(p.y);
            }
        }
        if (!test::InsideTrueCell(cell, sites, s, tolerance)) {
            return at + "the cell reaches into another site's cell";
        }
        if (std::find(sites.begin(), sites.begin() + static_cast<std::ptrdiff_t>(s), sites[s]) !=
                sites.begin() + static_cast<std::ptrdiff_t>(s) &&
            !cell.empty()) {
            return at + "a repeated site has a cell";
        }
        sum += test::AreaOf(cell);
    }
    if (std::fabs(sum - outlineArea) > relTol * std::fabs(outlineArea)) {
        return "the cells cover " + std::to_string(sum) + " of " + std::to_string(outlineArea);
    }
    return {};
}

std::string Describe(const std::vector<Vec2>& sites) {
    std::string out;
    char buffer[64];
    for (const Vec2& p : sites) {
        std::snprintf(buffer, sizeof buffer, " {%.9g, %.9g}", static_cast<double>(p.x), static_cast<double>(p.y));
        out += buffer;
    }
    return out;
}

TEST(VoronoiClipperTest, GridOfSitesCutsTheSlabIntoEqualCells) {
    // 5 x 3 sites in the middles of 15 equal rectangles of the slab: every cell is one rectangle.
    std::vector<Vec2> sites;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 5; ++c) {
            sites.emplace_back(-0.8f + 0.4f * static_cast<float>(c), -1.0f / 3.0f + static_cast<float>(r) / 3.0f);
        }
    }
    VoronoiCalculator calc;
    VoronoiClipper clipper;
    VoronoiDiagram d;
    std::vector<Vec2> cell;
    EXPECT_EQ(BreakFault(calc, clipper, sites, kSlab, 1e-5, d, cell), "");
    for (int s = 0; s < 15; ++s) {
        clipper.ClipSite(d, kSlab, s, cell);
        EXPECT_NEAR(test::AreaOf(cell), 2.0 / 15.0, 1e-6) << "site " << s;
    }
}

TEST(VoronoiClipperTest, RepeatedSiteLeavesItsCellToTheFirstCopy) {
    BreakPoints random(5);
    std::vector<Vec2> sites;
    for (int i = 0; i < 10; ++i) {
        sites.push_back(random.Next());
    }
    VoronoiCalculator calc;
    VoronoiClipper clipper;
    VoronoiDiagram d;
    std::vector<std::vector<Vec2>> alone(10);
    calc.CalculateDiagram(sites, d);
    for (int s = 0; s < 10; ++s) {
        clipper.ClipSite(d, kSlab, s, alone[static_cast<std::size_t>(s)]);
    }
    // Copies of sites 2 and 6, one of them twice, put in among the others.
    std::vector<Vec2> doubled = sites;
    doubled.insert(doubled.begin() + 4, sites[2]);
    doubled.push_back(sites[6]);
    doubled.push_back(sites[2]);
    const std::vector<std::size_t> original = {0, 1, 2, 3, 2, 4, 5, 6, 7, 8, 9, 6, 2};
    std::vector<Vec2> cell;
    EXPECT_EQ(BreakFault(calc, clipper, doubled, kSlab, 1e-5, d, cell), "");
    for (std::size_t s = 0; s < doubled.size(); ++s) {
        clipper.ClipSite(d, kSlab, static_cast<int>(s), cell);
        const bool copy = s == 4 || s == 11 || s == 12;
        if (copy) {
            EXPECT_TRUE(cell.empty()) << "site " << s;
        } else {
            EXPECT_EQ(cell, alone[original[s]]) << "site " << s;
        }
    }
}

TEST(VoronoiClipperTest, SameBreakAtEveryScaleGivesTheSameCellsScaled) {
    BreakPoints random(99);
    VoronoiCalculator calc;
    VoronoiClipper clipper;
    VoronoiDiagram d;
    std::vector<Vec2> cell;
    for (int b = 0; b < 200; ++b) {
        std::vector<Vec2> sites;
        for (int i = 0; i < 10; ++i) {
            sites.push_back(random.Next());
        }
        std::vector<std::vector<Vec2>> reference(10);
        calc.CalculateDiagram(sites, d);
        for (int s = 0; s < 10; ++s) {
            clipper.ClipSite(d, kSlab, s, reference[static_cast<std::size_t>(s)]);
        }
        for (const float scale : {1e-3f, 1e-2f, 0.1f, 10.0f, 1e3f, 1e4f}) {
            SCOPED_TRACE("break " + std::to_string(b) + ", scale " + std::to_string(scale));
            std::vector<Vec2> scaledSites;
            std::vector<Vec2> scaledSlab;
            for (const Vec2& p : sites) {
                scaledSites.push_back(p * scale);
            }
            for (const Vec2& p : kSlab) {
                scaledSlab.push_back(p * scale);
            }
            ASSERT_EQ(BreakFault(calc, clipper, scaledSites, scaledSlab, 1e-5, d, cell), "");
            for (int s = 0; s < 10; ++s) {
                clipper.ClipSite(d, scaledSlab, s, cell);
                const std::vector<Vec2>& want = reference[static_cast<std::size_t>(s)];
                ASSERT_EQ(cell.size(), want.size()) << "site " << s;
                for (std::size_t k = 0; k < cell.size(); ++k) {
                    ASSERT_LT(glm::length(cell[k] / scale - want[k]), 1e-5f) << "site " << s << ", corner " << k;
                }
            }
        }
    }
}

// Game-scale breaks, most with one to three near-copies of other points (from exact copies to a
// millimetre apart). A million in release builds unless FORCERUN_GEOMETRY_BREAKS says otherwise;
// debug builds, many times slower, run fewer of the same kind.
int RobustBreakCount() {
    if (const char* env = std::getenv("FORCERUN_GEOMETRY_BREAKS")) {
        return std::atoi(env);
    }
#ifdef NDEBUG
    return 1'000'000;
#else
    return 50'000;
#endif
}

TEST(VoronoiClipperTest, WallBreaksAreExactlyDelaunayAndTileTheSlab) {
    BreakPoints random(4242);
    std::uniform_int_distribution<int> pick(0, 9);
    const float offsets[] = {0.0f, 1e-8f, 1e-7f, 1e-6f, 1e-5f, 1e-4f, 1e-3f};
    std::uniform_int_distribution<int> offsetPick(0, 6);
    VoronoiCalculator calc;
    VoronoiClipper clipper;
    VoronoiDiagram d;
    std::vector<Vec2> sites(10);
    std::vector<Vec2> cell;
    const int breaks = RobustBreakCount();
    int faulty = 0;
    for (int b = 0; b < breaks; ++b) {
        for (Vec2& p : sites) {
            p = random.Next();
        }
        const int copies = b % 4;
        for (int k = 0; k < copies; ++k) {
            const Vec2 original = sites[static_cast<std::size_t>(pick(random.rng))];
            const float offset = offsets[offsetPick(random.rng)];
            const float angle = random.unit(random.rng) * 2.0f * std::numbers::pi_v<float>;
            sites[static_cast<std::size_t>(pick(random.rng))] = original + offset * Vec2(std::cos(angle), std::sin(angle));
        }
        const std::string fault = BreakFault(calc, clipper, sites, kSlab, 1e-5, d, cell);
        if (!fault.empty()) {
            if (++faulty <= 5) {
                ADD_FAILURE() << "break " << b << ": " << fault << "\n sites" << Describe(sites);
            }
        }
    }
    EXPECT_EQ(faulty, 0) << "of " << breaks << " breaks";
    RecordProperty("Breaks", breaks);
}

}  // namespace
}  // namespace forcerun

#include "game/gimmicks/geometry/VoronoiCalculator.h"

#include "game/gimmicks/geometry/Geom.h"

#include <algorithm>
#include <stdexcept>

namespace forcerun {

namespace {
// Runs this short are sorted by insertion; longer ones by merging through a kept buffer.
constexpr std::size_t InsertionRun = 16;

// Whether the corner of triangle tj that triangle ti lacks lies on ti's circumcircle.
bool Cocircular(const std::vector<int>& tris, int ti, int tj, const std::vector<Vec2>& verts) {
    const int* a = &tris[static_cast<std::size_t>(3 * ti)];
    const int* b = &tris[static_cast<std::size_t>(3 * tj)];
    for (int k = 0; k < 3; ++k) {
        if (b[k] != a[0] && b[k] != a[1] && b[k] != a[2]) {
            const auto at = [&](int index) { return verts[static_cast<std::size_t>(index)]; };
            return Geom::InCircle(at(a[0]), at(a[1]), at(a[2]), at(b[k])) == 0.0;
        }
    }
    return true;  // the same three corners
}
}  // namespace

bool VoronoiCalculator::PointTriangleComparer::DirectionBefore(const Vec2& a, const Vec2& b) {
    const bool upperA = a.y > 0.0f || (a.y == 0.0f && a.x >= 0.0f);
    const bool upperB = b.y > 0.0f || (b.y == 0.0f && b.x >= 0.0f);
    if (upperA != upperB) {
        return upperA;
    }
    return a.x * b.y - a.y * b.x > 0.0f;
}

bool VoronoiCalculator::PointTriangleComparer::operator()(const PointTriangle& a,
                                                          const PointTriangle& b) const {
    if (a.Point != b.Point) {
        return a.Point < b.Point;
    }
    return DirectionBefore(a.Direction, b.Direction);
}

VoronoiDiagram VoronoiCalculator::CalculateDiagram(std::span<const Vec2> points) {
    VoronoiDiagram result;
    CalculateDiagram(points, result);
    return result;
}

void VoronoiCalculator::CalculateDiagram(std::span<const Vec2> points, VoronoiDiagram& result) {
    if (points.size() < 3) {
        throw std::logic_error("Not implemented for < 3 vertices");
    }
    result.Clear();
    m_DelCalc.CalculateTriangulation(points, result.Triangulation);
    if (result.Triangulation.Triangles.empty()) {
        // Sites on one line have cells that are parallel strips: no cell has a corner, and a diagram
        // of circumcentres and rays cannot describe them. Better said than handed out as empty cells.
        result.Clear();
        throw std::invalid_argument("The points lie on one line; their cells are strips without corners");
    }
    result.Sites.assign(points.begin(), points.end());

    const std::vector<Vec2>& verts = result.Triangulation.Vertices;
    const std::vector<int>& tris = result.Triangulation.Triangles;
    const std::size_t triangleCount = tris.size() / 3;
    // Sized once up front, so a calculator made for one break allocates each list only once.
    result.Vertices.reserve(triangleCount);
    result.FirstEdgeBySite.reserve(points.size());
    // A site has one edge per triangle around it, and one more where its cell opens to the hull.
    result.Edges.reserve(tris.size() + points.size());
    m_Centroids.clear();
    m_Centroids.reserve(triangleCount);
    m_Unsorted.reserve(tris.size());
    for (std::size_t t = 0; t < triangleCount; ++t) {
        const Vec2& c0 = verts[static_cast<std::size_t>(tris[3 * t])];
        const Vec2& c1 = verts[static_cast<std::size_t>(tris[3 * t + 1])];
        const Vec2& c2 = verts[static_cast<std::size_t>(tris[3 * t + 2])];
        result.Vertices.push_back(Geom::CircumcircleCenter(c0, c1, c2));
        m_Centroids.push_back(Geom::TriangleCentroid(c0, c1, c2));
    }

    m_Unsorted.clear();
    for (std::size_t c = 0; c < tris.size(); ++c) {
        PointTriangle pair;
        pair.Point = tris[c];
        pair.Triangle = static_cast<int>(c / 3);
        pair.Direction = m_Centroids[c / 3] - verts[static_cast<std::size_t>(pair.Point)];
        m_Unsorted.push_back(pair);
    }
    const int siteCount = static_cast<int>(points.size());
    SortPairs(siteCount);

    for (int site = 0; site < siteCount; ++site) {
        const auto begin = static_cast<std::size_t>(m_RunStart[static_cast<std::size_t>(site)]);
        const auto end = static_cast<std::size_t>(m_RunStart[static_cast<std::size_t>(site) + 1]);
        result.FirstEdgeBySite.push_back(static_cast<int>(result.Edges.size()));
        AppendSiteEdges(result, site, begin, end);
    }
}

// Same order as sorting every pair with the comparer, but the site part is a counting sort and
// each site's short run is sorted on its own. Neither sort can leave its range, even when
// rounding makes the angular order of degenerate input inconsistent.
void VoronoiCalculator::SortPairs(int siteCount) {
    const auto sites = static_cast<std::size_t>(siteCount);
    // Counts, then the end of each site's run; placing the pairs from the back moves every end
    // down to its run's start and keeps triangle order within a run.
    m_RunStart.assign(sites + 1, 0);
    for (const PointTriangle& pair : m_Unsorted) {
        ++m_RunStart[static_cast<std::size_t>(pair.Point)];
    }
    for (std::size_t s = 1; s < sites; ++s) {
        m_RunStart[s] += m_RunStart[s - 1];
    }
    m_RunStart[sites] = static_cast<int>(m_Unsorted.size());
    m_Pts.resize(m_Unsorted.size());
    for (auto it = m_Unsorted.rbegin(); it != m_Unsorted.rend(); ++it) {
        int& slot = m_RunStart[static_cast<std::size_t>(it->Point)];
        --slot;
        m_Pts[static_cast<std::size_t>(slot)] = *it;
    }
    for (std::size_t s = 0; s < sites; ++s) {
        SortRun(static_cast<std::size_t>(m_RunStart[s]), static_cast<std::size_t>(m_RunStart[s + 1]));
    }
}

void VoronoiCalculator::SortRun(std::size_t begin, std::size_t end) {
    if (end - begin <= InsertionRun) {
        for (std::size_t i = begin + 1; i < end; ++i) {
            const PointTriangle value = m_Pts[i];
            std::size_t j = i;
            while (j > begin && m_Cmp(value, m_Pts[j - 1])) {
                m_Pts[j] = m_Pts[j - 1];
                --j;
            }
            m_Pts[j] = value;
        }
        return;
    }
    if (m_Merge.size() < end - begin) {
        m_Merge.resize(end - begin);
    }
    const std::size_t mid = begin + (end - begin) / 2;
    SortRun(begin, mid);
    SortRun(mid, end);
    std::merge(m_Pts.begin() + static_cast<std::ptrdiff_t>(begin),
               m_Pts.begin() + static_cast<std::ptrdiff_t>(mid),
               m_Pts.begin() + static_cast<std::ptrdiff_t>(mid),
               m_Pts.begin() + static_cast<std::ptrdiff_t>(end), m_Merge.begin(), m_Cmp);
    std::copy(m_Merge.begin(), m_Merge.begin() + static_cast<std::ptrdiff_t>(end - begin),
              m_Pts.begin() + static_cast<std::ptrdiff_t>(begin));
}

void VoronoiCalculator::AppendSiteEdges(VoronoiDiagram& result, int site, std::size_t begin,
                                        std::size_t end) const {
    const std::size_t count = end - begin;
    const std::vector<int>& tris = result.Triangulation.Triangles;
    const Vec2& s = result.Sites[static_cast<std::size_t>(site)];
    const auto corner = [&](int triangle, int k) { return tris[static_cast<std::size_t>(3 * triangle + k)]; };
    for (std::size_t i = 0; i < count; ++i) {
        const int ti = m_Pts[begin + i].Triangle;
        const int tj = m_Pts[begin + (i + 1 == count ? 0 : i + 1)].Triangle;
        bool neighbours = false;
        if (count == 2) {
            // A hull site with two triangles: the turn from ti to tj across their shared edge is
            // under half a circle, so it has the site on its left; the turn the other way goes
            // round through the open outside and has the site on its right. (Taking "left" as the
            // open side pairs each ray with the wrong triangle and turns the cell inside out.)
            neighbours = Geom::ToTheLeft(s, m_Centroids[static_cast<std::size_t>(ti)],
                                         m_Centroids[static_cast<std::size_t>(tj)]);
        } else if (count >= 3) {
            int shared = 0;
            for (int a = 0; a < 3; ++a) {
                for (int b = 0; b < 3; ++b) {
                    shared += corner(ti, a) == corner(tj, b) ? 1 : 0;
                }
            }
            neighbours = shared >= 2;
        }
        if (neighbours) {
            // Two triangles on one circle share their circumcentre, and the edge between them has no
            // length; the computed centres may still differ by rounding, so it is decided from the
            // corners, exactly. (A fixed distance would make the diagram depend on the slab's units.)
            if (!Cocircular(tris, ti, tj, result.Triangulation.Vertices)) {
                VoronoiDiagram::Edge edge;
                edge.Type = VoronoiDiagram::EdgeType::Segment;
                edge.Site = site;
                edge.Vert0 = ti;
                edge.Vert1 = tj;
                result.Edges.push_back(edge);
            }
            continue;
        }
        // The cell opens onto the hull between ti and tj: outwards along the hull edge before
        // the site in ti, back in along the hull edge after it in tj.
        int before = 0;
        for (int k = 0; k < 3; ++k) {
            if (corner(ti, k) == site) {
                before = corner(ti, (k + 2) % 3);
            }
        }
        int after = 0;
        for (int k = 0; k < 3; ++k) {
            if (corner(tj, k) == site) {
                after = corner(tj, (k + 1) % 3);
            }
        }
        const std::vector<Vec2>& sites = result.Sites;
        VoronoiDiagram::Edge out;
        out.Type = VoronoiDiagram::EdgeType::RayCCW;
        out.Site = site;
        out.Vert0 = ti;
        out.Direction = Geom::RotateRightAngle(sites[static_cast<std::size_t>(before)] - s);
        result.Edges.push_back(out);
        VoronoiDiagram::Edge in;
        in.Type = VoronoiDiagram::EdgeType::RayCW;
        in.Site = site;
        in.Vert0 = tj;
        in.Direction = Geom::RotateRightAngle(s - sites[static_cast<std::size_t>(after)]);
        result.Edges.push_back(in);
    }
}

}  // namespace forcerun

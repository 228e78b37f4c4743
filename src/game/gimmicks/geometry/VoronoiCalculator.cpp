#include "game/gimmicks/geometry/VoronoiCalculator.h"

#include "game/gimmicks/geometry/Geom.h"

#include <algorithm>
#include <stdexcept>

namespace forcerun {

namespace {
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
    SortPairs(siteCount, tris);

    for (int site = 0; site < siteCount; ++site) {
        const auto begin = static_cast<std::size_t>(m_RunStart[static_cast<std::size_t>(site)]);
        const auto end = static_cast<std::size_t>(m_RunStart[static_cast<std::size_t>(site) + 1]);
        result.FirstEdgeBySite.push_back(static_cast<int>(result.Edges.size()));
        AppendSiteEdges(result, site, begin, end);
    }
}

// The pairs grouped by site with a counting sort (triangle order kept within a site), then each
// site's triangles put in counter-clockwise order by who follows whom around it: a triangle
// (s, x, y) is followed by the one that starts along s-y, i.e. whose corner after s is y. That is
// exact, where sorting by the directions to the centroids is not: a triangle of near-copies a
// hair across has its centroid only roughly where it is, and the sort then pairs up triangles
// that share no edge. The run starts at the triangle the angular order puts first (the first
// counter-clockwise from +x), so the result is the angular order wherever that one was right.
void VoronoiCalculator::SortPairs(int siteCount, const std::vector<int>& tris) {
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
    m_After.resize(m_Pts.size());
    m_Before.resize(m_Pts.size());
    m_Neighbours.assign(m_Pts.size(), 0);
    for (std::size_t i = 0; i < m_Pts.size(); ++i) {
        const int* corners = &tris[static_cast<std::size_t>(3 * m_Pts[i].Triangle)];
        const int k = corners[0] == m_Pts[i].Point ? 0 : corners[1] == m_Pts[i].Point ? 1 : 2;
        m_After[i] = corners[(k + 1) % 3];
        m_Before[i] = corners[(k + 2) % 3];
    }
    for (std::size_t s = 0; s < sites; ++s) {
        OrderRun(static_cast<std::size_t>(m_RunStart[s]), static_cast<std::size_t>(m_RunStart[s + 1]));
    }
}

void VoronoiCalculator::OrderRun(std::size_t begin, std::size_t end) {
    const std::size_t count = end - begin;
    if (count < 2) {
        return;
    }
    // The follower of each triangle within the run (-1: the cell opens onto the hull after it), and
    // whether anything is followed by it.
    m_Follower.assign(count, -1);
    m_Followed.assign(count, 0);
    if (count <= 32) {
        for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t j = 0; j < count; ++j) {
                if (j != i && m_After[begin + j] == m_Before[begin + i]) {
                    m_Follower[i] = static_cast<int>(j);
                    m_Followed[j] = 1;
                    break;
                }
            }
        }
    } else {
        // A hub of many triangles: look the followers up in a sorted list of first corners.
        m_ByAfter.clear();
        for (std::size_t j = 0; j < count; ++j) {
            m_ByAfter.emplace_back(m_After[begin + j], static_cast<int>(j));
        }
        std::sort(m_ByAfter.begin(), m_ByAfter.end());
        for (std::size_t i = 0; i < count; ++i) {
            const auto it = std::lower_bound(m_ByAfter.begin(), m_ByAfter.end(), std::pair{m_Before[begin + i], -1});
            if (it != m_ByAfter.end() && it->first == m_Before[begin + i] && it->second != static_cast<int>(i)) {
                m_Follower[i] = it->second;
                m_Followed[static_cast<std::size_t>(it->second)] = 1;
            }
        }
    }
    // A hull site's chain starts after the opening; an inner site's is a closed ring.
    std::size_t head = 0;
    for (std::size_t j = 0; j < count; ++j) {
        if (m_Followed[j] == 0) {
            head = j;
            break;
        }
    }
    m_Chain.clear();
    for (int at = static_cast<int>(head); at >= 0 && m_Chain.size() < count;
         at = m_Follower[static_cast<std::size_t>(at)]) {
        m_Chain.push_back(at);
        if (m_Follower[static_cast<std::size_t>(at)] == static_cast<int>(head)) {
            break;
        }
    }
    if (m_Chain.size() != count) {
        // Not a fan around the site (never from a sound triangulation): keep the plain order, with
        // its edges where consecutive triangles do follow each other, rather than drop triangles.
        for (std::size_t i = 0; i < count; ++i) {
            m_Neighbours[begin + i] = m_Follower[i] == static_cast<int>((i + 1) % count) ? 1 : 0;
        }
        return;
    }
    std::size_t first = 0;
    for (std::size_t i = 1; i < count; ++i) {
        if (PointTriangleComparer::DirectionBefore(m_Pts[begin + static_cast<std::size_t>(m_Chain[i])].Direction,
                                                   m_Pts[begin + static_cast<std::size_t>(m_Chain[first])].Direction)) {
            first = i;
        }
    }
    m_RunPts.clear();
    m_RunAfter.clear();
    m_RunBefore.clear();
    m_RunFollows.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(m_Chain[(first + i) % count]);
        const auto next = static_cast<std::size_t>(m_Chain[(first + i + 1) % count]);
        m_RunPts.push_back(m_Pts[begin + at]);
        m_RunAfter.push_back(m_After[begin + at]);
        m_RunBefore.push_back(m_Before[begin + at]);
        m_RunFollows.push_back(m_Follower[at] == static_cast<int>(next) ? 1 : 0);
    }
    for (std::size_t i = 0; i < count; ++i) {
        m_Pts[begin + i] = m_RunPts[i];
        m_After[begin + i] = m_RunAfter[i];
        m_Before[begin + i] = m_RunBefore[i];
        m_Neighbours[begin + i] = m_RunFollows[i];
    }
}

void VoronoiCalculator::AppendSiteEdges(VoronoiDiagram& result, int site, std::size_t begin,
                                        std::size_t end) const {
    const std::size_t count = end - begin;
    const std::vector<int>& tris = result.Triangulation.Triangles;
    const Vec2& s = result.Sites[static_cast<std::size_t>(site)];
    for (std::size_t i = 0; i < count; ++i) {
        const int ti = m_Pts[begin + i].Triangle;
        const int tj = m_Pts[begin + (i + 1 == count ? 0 : i + 1)].Triangle;
        // Neighbours across an edge of the triangulation; a lone triangle has none.
        if (count > 1 && m_Neighbours[begin + i] != 0) {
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
        const int before = m_Before[begin + i];
        const int after = m_After[begin + (i + 1 == count ? 0 : i + 1)];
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

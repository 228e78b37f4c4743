#include "game/gimmicks/geometry/VoronoiCalculator.h"

#include "game/gimmicks/geometry/Geom.h"

#include <stdexcept>

namespace forcerun {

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
    m_Centroids.resize(triangleCount);
    m_Fan.reserve(16);
    m_Before.reserve(16);
    for (std::size_t t = 0; t < triangleCount; ++t) {
        const Vec2& c0 = verts[static_cast<std::size_t>(tris[3 * t])];
        const Vec2& c1 = verts[static_cast<std::size_t>(tris[3 * t + 1])];
        const Vec2& c2 = verts[static_cast<std::size_t>(tris[3 * t + 2])];
        result.Vertices.push_back(Geom::CircumcircleCenter(c0, c1, c2));
        m_Centroids[t] = Geom::TriangleCentroid(c0, c1, c2);
    }
    m_DelCalc.GetAdjacency(m_Adjacency);
    m_SiteTriangle.assign(points.size(), -1);
    for (std::size_t c = 0; c < tris.size(); ++c) {
        m_SiteTriangle[static_cast<std::size_t>(tris[c])] = static_cast<int>(c / 3);
    }
    const int siteCount = static_cast<int>(points.size());
    for (int site = 0; site < siteCount; ++site) {
        result.FirstEdgeBySite.push_back(static_cast<int>(result.Edges.size()));
        AppendSiteEdges(result, site);
    }
}

void VoronoiCalculator::AppendSiteEdges(VoronoiDiagram& result, int site) {
    const int start = m_SiteTriangle[static_cast<std::size_t>(site)];
    if (start < 0) {
        return;  // left out of the triangulation: no cell
    }
    const int* tris = result.Triangulation.Triangles.data();
    const int* adjacency = m_Adjacency.data();
    const std::vector<Vec2>& sites = result.Sites;
    const Vec2& s = sites[static_cast<std::size_t>(site)];
    // The site's place among a triangle's corners.
    const auto place = [&](int t) {
        const int* c = tris + 3 * t;
        return static_cast<int>(c[1] == site) + 2 * static_cast<int>(c[2] == site);
    };
    static constexpr int Next3[3] = {1, 2, 0};
    static constexpr int Prev3[3] = {2, 0, 1};
    // In the counter-clockwise triangle (s, x, y) the next one around s lies across s-y (opposite
    // x), the one before across x-s (opposite y).

    // Forwards round the site from any of its triangles: back to the start for an inner site (a
    // ring), or out onto the hull, and then the triangles before the start are put in front.
    const int limit = static_cast<int>(m_Adjacency.size() / 3);
    m_Fan.clear();
    bool ring = false;
    for (int t = start, guard = 0; guard < limit; ++guard) {
        const int at = place(t);
        m_Fan.emplace_back(t, at);
        t = adjacency[3 * t + Next3[at]];
        if (t < 0) {
            break;
        }
        if (t == start) {
            ring = true;
            break;
        }
    }
    if (!ring) {
        m_Before.clear();
        for (int t = adjacency[3 * start + Prev3[m_Fan[0].second]], guard = 0; t >= 0 && guard < limit; ++guard) {
            const int at = place(t);
            m_Before.emplace_back(t, at);
            t = adjacency[3 * t + Prev3[at]];
        }
        if (!m_Before.empty()) {
            m_Fan.insert(m_Fan.begin(), m_Before.rbegin(), m_Before.rend());
        }
    }
    const std::size_t count = m_Fan.size();
    // Start at the first triangle counter-clockwise from +x, seen from the site towards its centroid.
    const auto direction = [&](int t) { return m_Centroids[static_cast<std::size_t>(t)] - s; };
    std::size_t first = 0;
    Vec2 firstDirection = direction(m_Fan[0].first);
    for (std::size_t i = 1; i < count; ++i) {
        const Vec2 d = direction(m_Fan[i].first);
        if (PointTriangleComparer::DirectionBefore(d, firstDirection)) {
            first = i;
            firstDirection = d;
        }
    }

    // Round the fan from `first` (stepping, not by remainders: a division per edge costs more than
    // the rest of the loop).
    std::size_t at = first;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t next = at + 1 == count ? 0 : at + 1;
        const auto [ti, pi] = m_Fan[at];
        const auto [tj, pj] = m_Fan[next];
        at = next;
        if (count > 1 && adjacency[3 * ti + Next3[pi]] == tj) {
            // Two triangles on one circle share their circumcentre, and the edge between them has no
            // length; the computed centres may still differ by rounding, so it is decided from the
            // corners, exactly. (A fixed distance would make the diagram depend on the slab's units.)
            // Across s-y from ti, the corner of tj off that edge is the one before the site in tj.
            const int* c = tris + 3 * ti;
            const Vec2& far = sites[static_cast<std::size_t>(tris[3 * tj + Prev3[pj]])];
            if (Geom::InCircle(sites[static_cast<std::size_t>(c[0])], sites[static_cast<std::size_t>(c[1])],
                               sites[static_cast<std::size_t>(c[2])], far, m_DelCalc.Bounds()) != 0.0) {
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
        VoronoiDiagram::Edge out;
        out.Type = VoronoiDiagram::EdgeType::RayCCW;
        out.Site = site;
        out.Vert0 = ti;
        out.Direction = Geom::RotateRightAngle(sites[static_cast<std::size_t>(tris[3 * ti + Prev3[pi]])] - s);
        result.Edges.push_back(out);
        VoronoiDiagram::Edge in;
        in.Type = VoronoiDiagram::EdgeType::RayCW;
        in.Site = site;
        in.Vert0 = tj;
        in.Direction = Geom::RotateRightAngle(s - sites[static_cast<std::size_t>(tris[3 * tj + Next3[pj]])]);
        result.Edges.push_back(in);
    }
}

}  // namespace forcerun

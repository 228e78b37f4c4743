#include "game/gimmicks/geometry/VoronoiClipper.h"

#include "game/gimmicks/geometry/Geom.h"

#include <stdexcept>
#include <utility>

namespace forcerun {

namespace {

// Which side of the line through a along d the point p lies on: >= 0 on the left, the cell's side.
// The same test as Geom::ToTheLeft(p, a, a + d), without forming a + d: a Voronoi vertex can lie
// thousands of units out (the circumcentre of a nearly flat hull triangle), and a + d rounded there
// turns a ray's short direction by enough to put whole pieces of the outline on the wrong side.
float Side(const Vec2& p, const Vec2& a, const Vec2& d) {
    return d.x * (p.y - a.y) - (p.x - a.x) * d.y;
}

// Where the outline edge p0 -> p1 crosses the line, from the side values of its ends (of opposite
// sides): the point always lies on the edge. Intersecting the two lines from the far vertex instead
// lands off the edge, even off the slab, when they are nearly parallel.
Vec2 Crossing(float s0, float s1, const Vec2& p0, const Vec2& p1) {
    // The signs differ, so the denominator is never zero and t lies in [0, 1].
    const float t = s0 / (s0 - s1);
    return p0 + t * (p1 - p0);
}

}  // namespace

void VoronoiClipper::ClipSite(const VoronoiDiagram& diagram, std::span<const Vec2> polygon, int site,
                              std::vector<Vec2>& clipped) {
    if (site < 0 || static_cast<std::size_t>(site) >= diagram.FirstEdgeBySite.size()) {
        throw std::out_of_range("site");
    }
    m_PointsIn.assign(polygon.begin(), polygon.end());
    const int end = diagram.EndEdgeOfSite(site);
    for (int e = diagram.FirstEdgeBySite[static_cast<std::size_t>(site)]; e < end; ++e) {
        const VoronoiDiagram::Edge& edge = diagram.Edges[static_cast<std::size_t>(e)];
        const Vec2& own = diagram.Sites[static_cast<std::size_t>(site)];
        Vec2 a = diagram.Vertices[static_cast<std::size_t>(edge.Vert0)];
        Vec2 d;
        switch (edge.Type) {
            case VoronoiDiagram::EdgeType::RayCCW:
                d = edge.Direction;
                break;
            case VoronoiDiagram::EdgeType::RayCW:
                d = -edge.Direction;
                break;
            case VoronoiDiagram::EdgeType::Segment: {
                const Vec2& b = diagram.Vertices[static_cast<std::size_t>(edge.Vert1)];
                d = b - a;
                // The same line from the end nearer the site: side tests measured from a vertex
                // thousands of units out lose a good part of a millimetre to rounding.
                const Vec2 toA = a - own;
                const Vec2 toB = b - own;
                if (toB.x * toB.x + toB.y * toB.y < toA.x * toA.x + toA.y * toA.y) {
                    a = b;
                }
                break;
            }
            case VoronoiDiagram::EdgeType::Line:
            default:
                throw std::logic_error("Haven't implemented voronoi halfplanes yet");
        }
        // A cell always holds its site, so an edge line with the site on its right was walked the
        // wrong way: that happens when two nearly cocircular triangles put their circumcentres a
        // hair apart and rounding swaps them, and it would clip the whole cell away.
        if (Side(own, a, d) < 0.0f) {
            d = -d;
        }

        m_PointsOut.clear();
        const std::size_t n = m_PointsIn.size();
        if (n == 0) {
            continue;  // nothing left to clip; later edges are still checked for their type
        }
        // Each point's side once: it ends one outline edge and starts the next.
        const float first = Side(m_PointsIn[0], a, d);
        float s0 = first;
        for (std::size_t k = 0; k < n; ++k) {
            const Vec2& p0 = m_PointsIn[k];
            const Vec2& p1 = m_PointsIn[k + 1 == n ? 0 : k + 1];
            const float s1 = k + 1 == n ? first : Side(p1, a, d);
            // Points on the line count as inside, so outline points on a cell border stay.
            const bool in0 = s0 >= 0.0f;
            const bool in1 = s1 >= 0.0f;
            if (in0 && in1) {
                m_PointsOut.push_back(p1);
            } else if (in0) {
                m_PointsOut.push_back(Crossing(s0, s1, p0, p1));
            } else if (in1) {
                m_PointsOut.push_back(Crossing(s0, s1, p0, p1));
                m_PointsOut.push_back(p1);
            }
            s0 = s1;
        }
        std::swap(m_PointsIn, m_PointsOut);
    }
    clipped.assign(m_PointsIn.begin(), m_PointsIn.end());
}

}  // namespace forcerun

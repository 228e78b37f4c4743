#include "game/gimmicks/geometry/VoronoiClipper.h"

#include "game/gimmicks/geometry/Geom.h"
#include "game/gimmicks/geometry/VectorExtensions.h"

#include <glm/geometric.hpp>

#include <stdexcept>
#include <utility>

namespace forcerun {

namespace {

// Where the outline edge p0 -> p1 crosses the line through a along d (b = a + d), one end lying
// on its left and the other not.
Vec2 Crossing(const Vec2& a, const Vec2& d, const Vec2& b, const Vec2& p0, const Vec2& p1) {
    const Vec2 x = Geom::LineLineIntersection(a, glm::normalize(d), p0, glm::normalize(p1 - p0));
    if (VectorExtensions::IsReal(x)) {
        return x;
    }
    // The two lines are within a hair of parallel, yet the edge does cross: interpolating by the
    // sides' cross products stays on the edge, where the intersection would give no point at all
    // and leave a NaN corner in a piece's mesh.
    const float s0 = (b.x - a.x) * (p0.y - a.y) - (p0.x - a.x) * (b.y - a.y);
    const float s1 = (b.x - a.x) * (p1.y - a.y) - (p1.x - a.x) * (b.y - a.y);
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
        const Vec2 a = diagram.Vertices[static_cast<std::size_t>(edge.Vert0)];
        Vec2 d;
        switch (edge.Type) {
            case VoronoiDiagram::EdgeType::RayCCW:
                d = edge.Direction;
                break;
            case VoronoiDiagram::EdgeType::RayCW:
                d = -edge.Direction;
                break;
            case VoronoiDiagram::EdgeType::Segment:
                d = diagram.Vertices[static_cast<std::size_t>(edge.Vert1)] - a;
                break;
            case VoronoiDiagram::EdgeType::Line:
            default:
                throw std::logic_error("Haven't implemented voronoi halfplanes yet");
        }
        const Vec2 b = a + d;

        m_PointsOut.clear();
        const std::size_t n = m_PointsIn.size();
        for (std::size_t k = 0; k < n; ++k) {
            const Vec2& p0 = m_PointsIn[k];
            const Vec2& p1 = m_PointsIn[k + 1 == n ? 0 : k + 1];
            const bool in0 = Geom::ToTheLeft(p0, a, b);
            const bool in1 = Geom::ToTheLeft(p1, a, b);
            if (in0 && in1) {
                m_PointsOut.push_back(p1);
            } else if (in0) {
                m_PointsOut.push_back(Crossing(a, d, b, p0, p1));
            } else if (in1) {
                m_PointsOut.push_back(Crossing(a, d, b, p0, p1));
                m_PointsOut.push_back(p1);
            }
        }
        std::swap(m_PointsIn, m_PointsOut);
    }
    clipped.assign(m_PointsIn.begin(), m_PointsIn.end());
}

}  // namespace forcerun

#include "game/gimmicks/geometry/VoronoiClipper.h"

#include "game/gimmicks/geometry/Geom.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace forcerun {

namespace {

// Every edge of a cell lies on the perpendicular bisector between its site and one neighbour, and
// the cell is the side of it nearer the site. The line is taken from the two sites rather than from
// the Voronoi vertices: those can lie thousands of units out (the circumcentre of a nearly flat
// hull triangle) or a hair apart (nearly cocircular triangles), and a line through them, rounded,
// leans enough to cut pieces off the wrong cells. From the sites it is as exact as they are.
struct Bisector {
    double sx = 0.0;
    double sy = 0.0;
    double ux = 0.0;  // neighbour - site
    double uy = 0.0;
    double half = 0.0;  // |u|^2 / 2

    Bisector(const Vec2& site, double toNeighbourX, double toNeighbourY)
        : sx(static_cast<double>(site.x)), sy(static_cast<double>(site.y)), ux(toNeighbourX), uy(toNeighbourY),
          half(0.5 * (toNeighbourX * toNeighbourX + toNeighbourY * toNeighbourY)) {}

    // >= 0 on the site's side (points on the line count as inside): |p - n|^2 - |p - s|^2, halved.
    double Side(const Vec2& p) const {
        return half - (ux * (static_cast<double>(p.x) - sx) + uy * (static_cast<double>(p.y) - sy));
    }
};

// The neighbour across a segment: the corner its two triangles share besides the site. Worked out
// without branches, as most of this clipper is: for random breaks each answer is a coin toss, and
// a wrong guess costs more than the arithmetic.
int SharedCorner(const VoronoiDiagram& diagram, const VoronoiDiagram::Edge& edge) {
    const std::vector<int>& tris = diagram.Triangulation.Triangles;
    const int* a = &tris[static_cast<std::size_t>(3 * edge.Vert0)];
    const int* b = &tris[static_cast<std::size_t>(3 * edge.Vert1)];
    int found = 0;
    int corner = 0;
    for (int i = 0; i < 3; ++i) {
        const int match = static_cast<int>(a[i] != edge.Site) &
                          (static_cast<int>(a[i] == b[0]) | static_cast<int>(a[i] == b[1]) | static_cast<int>(a[i] == b[2]));
        found |= match;
        corner += match * a[i];
    }
    return found != 0 ? corner : -1;
}

// Where the outline edge p0 -> p1 crosses the line, from the side values of its ends (of opposite
// sides): the point always lies on the edge. Intersecting the two lines instead lands off the edge,
// even off the slab, when they are nearly parallel.
Vec2 Crossing(double s0, double s1, const Vec2& p0, const Vec2& p1) {
    // The signs differ, so the denominator is never zero and t lies in [0, 1].
    const double t = s0 / (s0 - s1);
    return Vec2(static_cast<float>(static_cast<double>(p0.x) + t * (static_cast<double>(p1.x) - static_cast<double>(p0.x))),
                static_cast<float>(static_cast<double>(p0.y) + t * (static_cast<double>(p1.y) - static_cast<double>(p0.y))));
}

}  // namespace

void VoronoiClipper::ClipSite(const VoronoiDiagram& diagram, std::span<const Vec2> polygon, int site,
                              std::vector<Vec2>& clipped) {
    if (site < 0 || static_cast<std::size_t>(site) >= diagram.FirstEdgeBySite.size()) {
        throw std::out_of_range("site");
    }
    const int first = diagram.FirstEdgeBySite[static_cast<std::size_t>(site)];
    const int end = diagram.EndEdgeOfSite(site);
    // A site in no triangle repeats an earlier one, which has the cell.
    if (first == end) {
        clipped.clear();
        return;
    }
    const Vec2& own = diagram.Sites[static_cast<std::size_t>(site)];
    // The outline is read where it is until an edge cuts it; then it lives in m_PointsIn, whose
    // first `count` points are the outline so far. Buffers only grow, so a warm clipper never
    // allocates.
    const Vec2* current = polygon.data();
    std::size_t count = polygon.size();
    for (int e = first; e < end; ++e) {
        const VoronoiDiagram::Edge& edge = diagram.Edges[static_cast<std::size_t>(e)];
        // Ray directions are the hull edge to the neighbour turned a quarter: (-u.y, u.x), or its
        // opposite for RayCW; turned back they give the neighbour exactly.
        double ux = 0.0;
        double uy = 0.0;
        switch (edge.Type) {
            case VoronoiDiagram::EdgeType::RayCCW:
                ux = static_cast<double>(edge.Direction.y);
                uy = -static_cast<double>(edge.Direction.x);
                break;
            case VoronoiDiagram::EdgeType::RayCW:
                ux = -static_cast<double>(edge.Direction.y);
                uy = static_cast<double>(edge.Direction.x);
                break;
            case VoronoiDiagram::EdgeType::Segment: {
                const int neighbour = SharedCorner(diagram, edge);
                if (neighbour < 0) {
                    throw std::logic_error("Voronoi segment between triangles that share no edge");
                }
                const Vec2& n = diagram.Sites[static_cast<std::size_t>(neighbour)];
                ux = static_cast<double>(n.x) - static_cast<double>(own.x);
                uy = static_cast<double>(n.y) - static_cast<double>(own.y);
                break;
            }
            case VoronoiDiagram::EdgeType::Line:
            default:
                throw std::logic_error("Haven't implemented voronoi halfplanes yet");
        }
        if (count == 0) {
            continue;  // nothing left to clip; later edges are still checked for their type
        }
        const Bisector line(own, ux, uy);
        // Each point's side once: it ends one outline edge and starts the next. Most edges of a
        // cell miss the outline left so far, which then stays as it is.
        if (m_Sides.size() < count) {
            m_Sides.resize(2 * count);
        }
        double* sides = m_Sides.data();
        std::size_t inside = 0;
        for (std::size_t k = 0; k < count; ++k) {
            sides[k] = line.Side(current[k]);
            // Points on the line count as inside, so outline points on a cell border stay.
            inside += sides[k] >= 0.0 ? 1 : 0;
        }
        if (inside == count) {
            continue;
        }
        std::size_t out = 0;
        if (inside > 0) {
            // A convex outline gains one point at most; any outline at most doubles (and one slot
            // more takes the last end point that is not kept).
            if (m_PointsOut.size() < 2 * count + 1) {
                m_PointsOut.resize(2 * count + 1);
            }
            Vec2* next = m_PointsOut.data();
            // The crossing when the ends lie on opposite sides, then the end point when it is inside.
            const auto pair = [&](std::size_t k, std::size_t k1) {
                const double s0 = sides[k];
                const double s1 = sides[k1];
                const bool in1 = s1 >= 0.0;
                if ((s0 >= 0.0) != in1) {
                    next[out++] = Crossing(s0, s1, current[k], current[k1]);
                }
                next[out] = current[k1];
                out += static_cast<std::size_t>(in1);
            };
            for (std::size_t k = 0; k + 1 < count; ++k) {
                pair(k, k + 1);
            }
            pair(count - 1, 0);
        }
        std::swap(m_PointsIn, m_PointsOut);
        current = m_PointsIn.data();
        count = out;
    }
    if (current != clipped.data()) {  // unless clipping in place left it whole
        clipped.assign(current, current + count);
    }
}

}  // namespace forcerun

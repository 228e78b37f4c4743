#pragma once
// The Voronoi diagram of a point set, built as the dual of its Delaunay triangulation. Each site's
// edges run counter-clockwise around it, and its cell lies to the left of every edge walked in
// its direction (segment: Vert0 to Vert1; RayCCW: along Direction; RayCW: against Direction).

#include "game/gimmicks/geometry/DelaunayTriangulation.h"
#include "game/gimmicks/geometry/Vec.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace forcerun {

class VoronoiDiagram {
public:
    enum class EdgeType : std::int32_t {
        /// An infinite line; never produced by the calculator.
        Line = 0,
        /// Starts at Vert0 and runs to infinity along Direction; walked outwards.
        RayCCW = 1,
        /// Starts at Vert0 and runs to infinity along Direction; walked inwards, towards Vert0.
        RayCW = 2,
        /// From Vert0 to Vert1.
        Segment = 3,
    };

    struct Edge {
        EdgeType Type = EdgeType::Segment;
        int Site = -1;
        /// Index into `Vertices`.
        int Vert0 = -1;
        /// Index into `Vertices`; -1 for rays.
        int Vert1 = -1;
        /// Set for rays; both components NaN for segments.
        Vec2 Direction{std::numeric_limits<float>::quiet_NaN()};
    };

    /// The Delaunay triangulation of the sites.
    DelaunayTriangulation Triangulation;
    /// The input points.
    std::vector<Vec2> Sites;
    /// One per Delaunay triangle, in triangle order: vertex k is the circumcentre of triangle k.
    std::vector<Vec2> Vertices;
    /// Grouped by site in site order; within a site, counter-clockwise around it.
    std::vector<Edge> Edges;
    /// For each site, the index in `Edges` of its first edge; its edges run up to the next
    /// site's first edge, or to the end of `Edges` for the last site.
    std::vector<int> FirstEdgeBySite;

    /// Empties every list; their storage is kept for the next diagram.
    void Clear();

    /// The end (one past the last) of the site's run in `Edges`.
    int EndEdgeOfSite(int site) const;
};

}  // namespace forcerun

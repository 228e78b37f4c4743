#pragma once
// Builds the Voronoi diagram of a point set from its Delaunay triangulation: one vertex per
// triangle (its circumcentre), and for each site the edges between its triangles taken
// counter-clockwise, with a pair of rays where the site's cell opens onto the convex hull.
//
// A site's triangles are put in order by who follows whom around it, through the triangulation's
// neighbours, not by sorting the directions to their centroids: a triangle of near-copies a hair
// across has its centroid only roughly where it is, and such a sort pairs up triangles that share
// no edge. Each site's run starts at the triangle the angular order puts first (the first
// counter-clockwise from +x), so the result is the angular order wherever that one is right.

#include "game/gimmicks/geometry/DelaunayCalculator.h"
#include "game/gimmicks/geometry/Vec.h"
#include "game/gimmicks/geometry/VoronoiDiagram.h"

#include <span>
#include <utility>
#include <vector>

namespace forcerun {

/// Keeps its working lists (and its triangulation's) between calls, so that a calculator reused
/// for many diagrams stops allocating. Not for sharing between threads.
class VoronoiCalculator {
public:
    /// One corner of one triangle: the site and a triangle around it.
    struct PointTriangle {
        int Point = -1;
        int Triangle = -1;
        /// From the site to the triangle's centroid.
        Vec2 Direction{0.0f};
    };

    /// Orders pairs by site, then counter-clockwise by direction from the positive x axis,
    /// without trigonometry: first by half-plane, then by the sign of the cross product. The
    /// calculator uses the direction part to choose where each site's run of edges starts.
    struct PointTriangleComparer {
        bool operator()(const PointTriangle& a, const PointTriangle& b) const;
        /// The direction part alone: is `a` met before `b` turning counter-clockwise from +x?
        /// (Evaluated without short cuts: for random directions every test is a coin toss.)
        static bool DirectionBefore(const Vec2& a, const Vec2& b) {
            const bool upperA = (a.y > 0.0f) | ((a.y == 0.0f) & (a.x >= 0.0f));
            const bool upperB = (b.y > 0.0f) | ((b.y == 0.0f) & (b.x >= 0.0f));
            const bool turnsLeft = a.x * b.y - a.y * b.x > 0.0f;
            return (upperA & !upperB) | ((upperA == upperB) & turnsLeft);
        }
    };

    /// The diagram of `points` in a new result. A point with exactly the coordinates of an earlier
    /// one (or a NaN or infinite one) is in no triangle: it has no edges and an empty cell, and the
    /// other cells are as if it were not there.
    /// @throws std::logic_error "Not implemented for < 3 vertices" for fewer than 3 points;
    ///         std::invalid_argument "The points lie on one line; ..." when no three of the
    ///         distinct points make a triangle.
    VoronoiDiagram CalculateDiagram(std::span<const Vec2> points);

    /// The diagram of `points` written into `result`, which is cleared first (storage reused).
    /// @throws as above.
    void CalculateDiagram(std::span<const Vec2> points, VoronoiDiagram& result);

private:
    void AppendSiteEdges(VoronoiDiagram& result, int site);

    DelaunayCalculator m_DelCalc;
    /// For each site, one triangle it is a corner of (-1: none, a left-out point).
    std::vector<int> m_SiteTriangle;
    /// Each triangle's centroid, where the angular order looks from a site.
    std::vector<Vec2> m_Centroids;
    /// Across each triangle's edges, from the triangulation.
    std::vector<int> m_Adjacency;
    /// One site's triangles counter-clockwise around it, with the site's place among the corners.
    std::vector<std::pair<int, int>> m_Fan;
    std::vector<std::pair<int, int>> m_Before;
};

}  // namespace forcerun

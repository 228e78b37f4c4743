#pragma once
// Builds the Voronoi diagram of a point set from its Delaunay triangulation: one vertex per
// triangle (its circumcentre), and for each site the edges between its triangles taken
// counter-clockwise, with a pair of rays where the site's cell opens onto the convex hull.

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
        /// From the site to the triangle's centroid, computed once for the sort.
        Vec2 Direction{0.0f};
    };

    /// Orders pairs by site, then counter-clockwise by direction from the positive x axis,
    /// without trigonometry: first by half-plane, then by the sign of the cross product.
    struct PointTriangleComparer {
        bool operator()(const PointTriangle& a, const PointTriangle& b) const;
        /// The direction part alone: is `a` met before `b` turning counter-clockwise from +x?
        static bool DirectionBefore(const Vec2& a, const Vec2& b);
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
    void SortPairs(int siteCount, const std::vector<int>& tris);
    void OrderRun(std::size_t begin, std::size_t end);
    void AppendSiteEdges(VoronoiDiagram& result, int site, std::size_t begin, std::size_t end) const;

    DelaunayCalculator m_DelCalc;
    PointTriangleComparer m_Cmp;
    /// The pairs, grouped by site and counter-clockwise around it once sorted.
    std::vector<PointTriangle> m_Pts;
    std::vector<PointTriangle> m_Unsorted;
    std::vector<Vec2> m_Centroids;
    std::vector<int> m_RunStart;
    // For each pair: the corners after and before the site in its triangle, and whether the next
    // pair's triangle follows it across an edge.
    std::vector<int> m_After;
    std::vector<int> m_Before;
    std::vector<int> m_Neighbours;
    // Working lists of one site's run.
    std::vector<int> m_Follower;
    std::vector<char> m_Followed;
    std::vector<int> m_Chain;
    std::vector<std::pair<int, int>> m_ByAfter;
    std::vector<PointTriangle> m_RunPts;
    std::vector<int> m_RunAfter;
    std::vector<int> m_RunBefore;
    std::vector<int> m_RunFollows;
};

}  // namespace forcerun

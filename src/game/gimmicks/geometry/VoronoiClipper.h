#pragma once
// Cuts a convex outline down to one Voronoi cell (Sutherland-Hodgman): the outline is clipped by
// the line of each of the site's edges in turn, keeping the part to the left of it.

#include "game/gimmicks/geometry/Vec.h"
#include "game/gimmicks/geometry/VoronoiDiagram.h"

#include <span>
#include <vector>

namespace forcerun {

/// Keeps its two working lists between calls and swaps them between edges rather than copying,
/// so clipping every cell of a break allocates nothing once the lists have grown.
class VoronoiClipper {
public:
    /// Writes into `clipped` (cleared first) the part of the convex `polygon` that lies in the
    /// cell of `site`. Keeps the outline's orientation; the result has no points or, for an
    /// outline of three or more, at least three. Outline points on a cell border are kept. A site
    /// the diagram left out (a repeated point) gets an empty cell: its first copy has the cell.
    /// @throws std::logic_error "Haven't implemented voronoi halfplanes yet" for an edge of type
    ///         Line; std::out_of_range for a site the diagram does not have.
    void ClipSite(const VoronoiDiagram& diagram, std::span<const Vec2> polygon, int site,
                  std::vector<Vec2>& clipped);

private:
    std::vector<Vec2> m_PointsIn;
    std::vector<Vec2> m_PointsOut;
    /// Side values of the outline points against the current edge's line.
    std::vector<double> m_Sides;
};

}  // namespace forcerun

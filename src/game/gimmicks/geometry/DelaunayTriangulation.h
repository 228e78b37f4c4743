#pragma once
// The result of a Delaunay triangulation: the input points and counter-clockwise index triples.

#include "game/gimmicks/geometry/Vec.h"

#include <vector>

namespace forcerun {

class DelaunayTriangulation {
public:
    /// The input points, in input order.
    std::vector<Vec2> Vertices;
    /// Three indices into `Vertices` per triangle, counter-clockwise.
    std::vector<int> Triangles;

    /// Empties both lists; their storage is kept for the next triangulation.
    void Clear();

    /// False when the lists are inconsistent (a partial triple, an index outside `Vertices`) or
    /// when any vertex lies inside the circumcircle of any triangle. Quadratic: meant for checks.
    bool Verify() const;
};

}  // namespace forcerun

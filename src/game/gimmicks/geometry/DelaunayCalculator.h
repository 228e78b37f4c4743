#pragma once
// Delaunay triangulation by incremental insertion and edge flips. Two symbolic points stand in for
// a large bounding triangle, so no coordinate of the input is ever compared with made-up far
// points. Points are located by walking from the triangle made last; larger inputs are inserted
// along a space-filling curve so that each walk is short. Triangles are replaced in place (no
// history is kept), and every side and circle test is exact.

#include "game/gimmicks/geometry/DelaunayTriangulation.h"
#include "game/gimmicks/geometry/Geom.h"
#include "game/gimmicks/geometry/Vec.h"

#include <cstdint>
#include <span>
#include <vector>

namespace forcerun {

/// Keeps its working lists between calls: one calculator reused for many triangulations does not
/// allocate once its lists have grown to the largest input. Not for sharing between threads.
///
/// Degenerate input: a point with exactly the coordinates of an earlier one is left out (it is in
/// no triangle), and so is one with a NaN or infinite coordinate; points on one line give no
/// triangle at all; a point on an edge splits the two triangles beside it, so no triangle is ever
/// flat. Triangles come out in the order of their slots, which depends on the insertion order.
class DelaunayCalculator {
public:
    /// Index of the symbolic point that lies below every real point.
    static constexpr int LowestSymbol = -1;
    /// Index of the symbolic point that lies above every real point.
    static constexpr int HighestSymbol = -2;

    /// One triangle, counter-clockwise. Corners P[0..2] are indices into the input or a symbolic
    /// point; A[i] is the triangle across the edge opposite P[i] (-1 for none).
    struct TriangleNode {
        int P[3] = {-1, -1, -1};
        int A[3] = {-1, -1, -1};

        /// No corner is a symbolic point.
        bool IsInner() const { return (P[0] | P[1] | P[2]) >= 0; }
    };

    /// Triangulates `points` into a new result.
    /// @throws std::invalid_argument "You need at least 3 points for a triangulation" for fewer
    ///         than 3 points.
    DelaunayTriangulation CalculateTriangulation(std::span<const Vec2> points);

    /// Triangulates `points` into `result`, which is cleared first (its storage is reused).
    /// @throws std::invalid_argument as above.
    void CalculateTriangulation(std::span<const Vec2> points, DelaunayTriangulation& result);

    /// As above, for a point list that may be missing.
    /// @throws std::invalid_argument naming "points" when `points` is null, and as above.
    void CalculateTriangulation(const std::vector<Vec2>* points, DelaunayTriangulation& result);

    /// For the last triangulation, written into `adjacency`: for output triangle t and corner c,
    /// the output triangle across the edge opposite that corner (at 3t + c), or -1 where the edge
    /// is on the hull.
    void GetAdjacency(std::vector<int>& adjacency);

    /// For the last triangulation: error bounds that hold for any of its points.
    const Geom::StaticBounds& Bounds() const { return m_Bounds; }

private:
    void RunBowyerWatson();
    void SortAlongCurve();
    void Insert(int point);
    /// The triangle holding the point, and in `onEdge` the edge (by opposite corner) between two
    /// real corners the point lies exactly on, or -1.
    int Locate(int point, int& onEdge) const;
    int LocateByScan(int point) const;
    void SplitTriangle(int t, int point);
    void SplitEdge(int t, int edge, int point);
    void LegalizeAll();
    /// Whether the edge i-j of the new point k's triangle may stay, l lying across it.
    bool LegalEdge(int k, int i, int j, int l) const {
        const Vec2* v = m_Verts.data();
        if ((i | j | l) >= 0) [[likely]] {
            return !(Geom::InCircle(v[k], v[i], v[j], v[l], m_Bounds) > 0.0);
        }
        if (l < 0) {
            return true;
        }
        // An edge to a symbolic point stays only where flipping it would fold a triangle over: the
        // flip makes (k, l, j) and (k, i, l), and the one of them with only real corners must not
        // turn clockwise. Both tests are mirror images; testing l against k->i instead of i->k for a
        // symbolic j flips exactly the edges that must stay and leaves clockwise triangles behind.
        if (i < 0) {
            return LeftOf(l, k, j);
        }
        return LeftOf(l, i, k);
    }
    void ReplaceNeighbour(int node, int from, int to);
    /// The height order: larger y, or equal y and larger x; -2 above and -1 below every real point.
    /// Points with the same coordinates are ordered by index (the earlier one above), so the order
    /// stays total and a repeated point can be found and left out.
    bool Higher(int a, int b) const {
        if (a == b) {
            return false;
        }
        if (a == HighestSymbol || b == LowestSymbol) {
            return true;
        }
        if (a == LowestSymbol || b == HighestSymbol) {
            return false;
        }
        const Vec2& pa = m_Verts[static_cast<std::size_t>(a)];
        const Vec2& pb = m_Verts[static_cast<std::size_t>(b)];
        if (pa.y != pb.y) {
            return pa.y > pb.y;
        }
        if (pa.x != pb.x) {
            return pa.x > pb.x;
        }
        return a < b;
    }
    /// Is p to the left of a -> b (or on it)? Symbolic corners follow the height order.
    bool LeftOf(int p, int a, int b) const {
        // Most tests are between real points; the symbolic rules are the exception.
        if ((p | a | b) >= 0) [[likely]] {
            const Vec2* v = m_Verts.data();
            return Geom::Orient2D(v[a], v[b], v[p], m_Bounds) >= 0.0;
        }
        return LeftOfSymbolic(p, a, b);
    }
    bool LeftOfSymbolic(int p, int a, int b) const;
    void GenerateResult(DelaunayTriangulation& result) const;

    int m_Highest = -1;
    std::span<const Vec2> m_Verts;
    /// Error bounds for the extent of this input.
    Geom::StaticBounds m_Bounds;
    std::vector<TriangleNode> m_Triangles;
    /// The triangle made last: where the next walk starts.
    int m_Last = 0;
    /// Insertion order.
    std::vector<int> m_Order;
    std::vector<std::uint64_t> m_Keys;
    /// Triangles (all with the new point as P[0]) whose edge opposite it still waits for the
    /// legality check: an explicit stack in place of recursion, so a point of high degree cannot
    /// exhaust the call stack.
    std::vector<int> m_Pending;
    std::vector<int> m_OutputIndex;
};

}  // namespace forcerun

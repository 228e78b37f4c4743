#pragma once
// Delaunay triangulation by incremental insertion, with a history of triangles for point
// location and edge flips to keep every edge legal. Two symbolic points stand in for a large
// bounding triangle, so no coordinate of the input is ever compared with made-up far points.

#include "game/gimmicks/geometry/DelaunayTriangulation.h"
#include "game/gimmicks/geometry/Geom.h"
#include "game/gimmicks/geometry/Vec.h"

#include <span>
#include <vector>

namespace forcerun {

/// Keeps its working lists between calls: one calculator reused for many triangulations does not
/// allocate once its lists have grown to the largest input. Not for sharing between threads.
class DelaunayCalculator {
public:
    /// Index of the symbolic point that lies below every real point.
    static constexpr int LowestSymbol = -1;
    /// Index of the symbolic point that lies above every real point.
    static constexpr int HighestSymbol = -2;

    /// One triangle of the history. Corners are indices into the input or a symbolic point;
    /// `Ai` is the node across the edge opposite `Pi` (-1 for none). A node that has been split
    /// or flipped keeps its corners and points at the nodes that replaced it.
    struct TriangleNode {
        int P0 = -1;
        int P1 = -1;
        int P2 = -1;
        int C0 = -1;
        int C1 = -1;
        int C2 = -1;
        int A0 = -1;
        int A1 = -1;
        int A2 = -1;

        /// Not yet replaced by children.
        bool IsLeaf() const { return C0 < 0; }
        /// No corner is a symbolic point.
        bool IsInner() const { return P0 >= 0 && P1 >= 0 && P2 >= 0; }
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

private:
    void RunBowyerWatson();
    void Insert(int point);
    int FindLeaf(int point) const;
    bool Contains(const TriangleNode& node, int point) const;
    bool ContainsWithinParent(const TriangleNode& node, int point) const;
    void Split(int leaf, int point);
    void LegalizeAll();
    /// Whether the edge i-j of the new point k's triangle may stay, l lying across it.
    bool LegalEdge(int k, int i, int j, int l) const {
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
        if (j < 0) {
            return LeftOf(l, i, k);
        }
        const auto& v = m_Verts;
        return !Geom::InsideCircumcircle(v[static_cast<std::size_t>(l)], v[static_cast<std::size_t>(k)],
                                         v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(j)]);
    }
    void ReplaceNeighbour(int node, int from, int to);
    /// The height order: larger y, or equal y and larger x; -2 above and -1 below every real point.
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
        return pa.y > pb.y || (pa.y == pb.y && pa.x > pb.x);
    }
    /// Is p to the left of a -> b (or on it)? Symbolic corners follow the height order.
    bool LeftOf(int p, int a, int b) const {
        // Most tests are between real points; the symbolic rules are the exception.
        if ((p | a | b) >= 0) [[likely]] {
            const Vec2* v = m_Verts.data();
            return Geom::ToTheLeft(v[p], v[a], v[b]);
        }
        return LeftOfSymbolic(p, a, b);
    }
    bool LeftOfSymbolic(int p, int a, int b) const;
    void GenerateResult(DelaunayTriangulation& result) const;

    int m_Highest = -1;
    std::span<const Vec2> m_Verts;
    std::vector<TriangleNode> m_Triangles;
    // Nodes whose edge opposite the new point still waits for the legality check: an explicit
    // stack in place of recursion, so a point of high degree cannot exhaust the call stack.
    std::vector<int> m_Pending;
};

}  // namespace forcerun

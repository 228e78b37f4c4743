#include "game/gimmicks/geometry/DelaunayCalculator.h"

#include "game/gimmicks/geometry/Geom.h"

#include <stdexcept>

namespace forcerun {

DelaunayTriangulation DelaunayCalculator::CalculateTriangulation(std::span<const Vec2> points) {
    DelaunayTriangulation result;
    CalculateTriangulation(points, result);
    return result;
}

void DelaunayCalculator::CalculateTriangulation(const std::vector<Vec2>* points,
                                                DelaunayTriangulation& result) {
    if (points == nullptr) {
        throw std::invalid_argument("Argument missing: points");
    }
    CalculateTriangulation(std::span<const Vec2>(*points), result);
}

void DelaunayCalculator::CalculateTriangulation(std::span<const Vec2> points, DelaunayTriangulation& result) {
    if (points.size() < 3) {
        throw std::invalid_argument("You need at least 3 points for a triangulation");
    }
    result.Clear();
    m_Verts = points;
    m_Highest = 0;
    const int count = static_cast<int>(points.size());
    for (int i = 1; i < count; ++i) {
        if (Higher(i, m_Highest)) {
            m_Highest = i;
        }
    }
    RunBowyerWatson();
    // Euler's formula bounds the triangles by 2n - 5; one allocation even for a fresh result.
    result.Triangles.reserve(6 * points.size());
    GenerateResult(result);
    m_Verts = {};
}

void DelaunayCalculator::RunBowyerWatson() {
    m_Triangles.clear();
    // Each insertion adds three nodes and each flip two; about three flips a point on average.
    m_Triangles.reserve(m_Verts.size() * 9 + 1);
    TriangleNode root;
    root.P0 = m_Highest;
    root.P1 = HighestSymbol;
    root.P2 = LowestSymbol;
    m_Triangles.push_back(root);
    const int count = static_cast<int>(m_Verts.size());
    for (int i = 0; i < count; ++i) {
        if (i != m_Highest) {
            Insert(i);
        }
    }
}

void DelaunayCalculator::Insert(int point) {
    Split(FindLeaf(point), point);
    LegalizeAll();
}

int DelaunayCalculator::FindLeaf(int point) const {
    int current = 0;
    // Every real point lies inside the root by the height order. While the point is known to lie
    // inside the current node by a passed test, the children of a split share its edges (as their
    // P1-P2, in the same direction), so those tests would repeat one already passed and are skipped.
    bool inside = true;
    for (;;) {
        const TriangleNode& node = m_Triangles[static_cast<std::size_t>(current)];
        if (node.IsLeaf()) {
            return current;
        }
        const bool split = node.C2 >= 0;
        const auto test = [&](int child) -> bool {
            const TriangleNode& c = m_Triangles[static_cast<std::size_t>(child)];
            if (!inside) {
                return Contains(c, point);
            }
            if (split) {
                return ContainsWithinParent(c, point);
            }
            // The first child of a flip, (k, i, l), shares k->i with the flipped triangle that holds
            // the new point k and i->l with the one across from it.
            if (node.P0 == c.P0) {
                return LeftOf(point, c.P2, c.P0) & LeftOf(point, c.P1, c.P2);
            }
            return LeftOf(point, c.P2, c.P0) & LeftOf(point, c.P0, c.P1);
        };
        if (test(node.C0)) {
            current = node.C0;
            inside = true;
        } else if (!split) {
            // A flipped node has two children that cover it: not in the first means in the second,
            // which then needs no test of its own. (Rounding can make a point near their shared
            // edge fail both tests; there is no third child to fall back on.)
            current = node.C1;
            inside = false;
        } else if (test(node.C1)) {
            current = node.C1;
            inside = true;
        } else {
            current = node.C2;
            inside = false;
        }
    }
}

bool DelaunayCalculator::Contains(const TriangleNode& node, int point) const {
    // All three edges, as PointInTriangle asks; the edge P1-P2 goes last because in every child it
    // is an edge of the parent, which the point is already known to lie inside.
    // Evaluated without short cuts: where the point lies is close to random, and branching on
    // each answer costs more than the tests themselves.
    return LeftOf(point, node.P2, node.P0) & LeftOf(point, node.P0, node.P1) &
           LeftOf(point, node.P1, node.P2);
}

bool DelaunayCalculator::ContainsWithinParent(const TriangleNode& node, int point) const {
    return LeftOf(point, node.P2, node.P0) & LeftOf(point, node.P0, node.P1);
}

void DelaunayCalculator::Split(int leaf, int point) {
    const int first = static_cast<int>(m_Triangles.size());
    const TriangleNode old = m_Triangles[static_cast<std::size_t>(leaf)];

    TriangleNode c0;
    c0.P0 = point;
    c0.P1 = old.P0;
    c0.P2 = old.P1;
    c0.A0 = old.A2;
    c0.A1 = first + 1;
    c0.A2 = first + 2;

    TriangleNode c1;
    c1.P0 = point;
    c1.P1 = old.P1;
    c1.P2 = old.P2;
    c1.A0 = old.A0;
    c1.A1 = first + 2;
    c1.A2 = first;

    TriangleNode c2;
    c2.P0 = point;
    c2.P1 = old.P2;
    c2.P2 = old.P0;
    c2.A0 = old.A1;
    c2.A1 = first;
    c2.A2 = first + 1;

    m_Triangles.push_back(c0);
    m_Triangles.push_back(c1);
    m_Triangles.push_back(c2);

    TriangleNode& parent = m_Triangles[static_cast<std::size_t>(leaf)];
    parent.C0 = first;
    parent.C1 = first + 1;
    parent.C2 = first + 2;

    ReplaceNeighbour(old.A2, leaf, first);
    ReplaceNeighbour(old.A0, leaf, first + 1);
    ReplaceNeighbour(old.A1, leaf, first + 2);

    // Checked in the order c0, c1, c2, each with everything its flips lead to before the next.
    m_Pending.clear();
    m_Pending.push_back(first + 2);
    m_Pending.push_back(first + 1);
    m_Pending.push_back(first);
}

void DelaunayCalculator::LegalizeAll() {
    while (!m_Pending.empty()) {
        const int t = m_Pending.back();
        m_Pending.pop_back();
        const TriangleNode tri = m_Triangles[static_cast<std::size_t>(t)];
        if (!tri.IsLeaf() || tri.A0 < 0) {
            continue;
        }
        const int n = tri.A0;
        const TriangleNode other = m_Triangles[static_cast<std::size_t>(n)];
        // The corner of the neighbour opposite the shared edge: the one whose opposite edge faces t.
        int s = 0;
        if (other.A1 == t) {
            s = 1;
        } else if (other.A2 == t) {
            s = 2;
        }
        const int corners[3] = {other.P0, other.P1, other.P2};
        const int across[3] = {other.A0, other.A1, other.A2};
        const int k = tri.P0;
        const int i = tri.P1;
        const int j = tri.P2;
        const int l = corners[s];
        if (l == k || LegalEdge(k, i, j, l)) {
            continue;
        }
        // The neighbour runs (l, j, i) counter-clockwise: across i-l lies the node opposite j,
        // across l-j the node opposite i.
        static constexpr int Next[3] = {1, 2, 0};
        static constexpr int Prev[3] = {2, 0, 1};
        const int acrossIL = across[Next[s]];
        const int acrossLJ = across[Prev[s]];

        const int first = static_cast<int>(m_Triangles.size());
        TriangleNode n1;
        n1.P0 = k;
        n1.P1 = i;
        n1.P2 = l;
        n1.A0 = acrossIL;
        n1.A1 = first + 1;
        n1.A2 = tri.A2;

        TriangleNode n2;
        n2.P0 = k;
        n2.P1 = l;
        n2.P2 = j;
        n2.A0 = acrossLJ;
        n2.A1 = tri.A1;
        n2.A2 = first;

        m_Triangles.push_back(n1);
        m_Triangles.push_back(n2);
        TriangleNode& flippedT = m_Triangles[static_cast<std::size_t>(t)];
        flippedT.C0 = first;
        flippedT.C1 = first + 1;
        TriangleNode& flippedN = m_Triangles[static_cast<std::size_t>(n)];
        flippedN.C0 = first;
        flippedN.C1 = first + 1;

        ReplaceNeighbour(acrossIL, n, first);
        ReplaceNeighbour(tri.A2, t, first);
        ReplaceNeighbour(acrossLJ, n, first + 1);
        ReplaceNeighbour(tri.A1, t, first + 1);

        // Edge i-l first, then l-j, as a recursive legalisation would.
        m_Pending.push_back(first + 1);
        m_Pending.push_back(first);
    }
}

void DelaunayCalculator::ReplaceNeighbour(int node, int from, int to) {
    if (node < 0) {
        return;
    }
    TriangleNode& n = m_Triangles[static_cast<std::size_t>(node)];
    if (n.A0 == from) {
        n.A0 = to;
    } else if (n.A1 == from) {
        n.A1 = to;
    } else if (n.A2 == from) {
        n.A2 = to;
    }
}

bool DelaunayCalculator::LeftOfSymbolic(int p, int a, int b) const {
    if (a == LowestSymbol) {
        return Higher(b, p);
    }
    if (a == HighestSymbol) {
        return Higher(p, b);
    }
    if (b == LowestSymbol) {
        return Higher(p, a);
    }
    if (b == HighestSymbol) {
        return Higher(a, p);
    }
    const auto& v = m_Verts;
    return Geom::ToTheLeft(v[static_cast<std::size_t>(p)], v[static_cast<std::size_t>(a)],
                           v[static_cast<std::size_t>(b)]);
}

void DelaunayCalculator::GenerateResult(DelaunayTriangulation& result) const {
    result.Vertices.assign(m_Verts.begin(), m_Verts.end());
    for (const TriangleNode& node : m_Triangles) {
        if (node.IsLeaf() && node.IsInner()) {
            result.Triangles.push_back(node.P0);
            result.Triangles.push_back(node.P1);
            result.Triangles.push_back(node.P2);
        }
    }
}

}  // namespace forcerun

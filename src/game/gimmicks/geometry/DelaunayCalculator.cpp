#include "game/gimmicks/geometry/DelaunayCalculator.h"

#include "game/gimmicks/geometry/Geom.h"
#include "game/gimmicks/geometry/VectorExtensions.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace forcerun {

namespace {

// Below this many points the input order is kept: the walks are short anyway, and ordering
// would cost more than it saves.
constexpr std::size_t CurveOrderMinPoints = 64;

constexpr int Next3[3] = {1, 2, 0};
constexpr int Prev3[3] = {2, 0, 1};

// Position along a Hilbert curve through a 2^bits x 2^bits grid: cells close on the curve are
// close in the plane, so points taken in this order lie near the one inserted before them.
std::uint32_t HilbertIndex(std::uint32_t x, std::uint32_t y, int bits) {
    std::uint32_t d = 0;
    for (std::uint32_t s = 1u << (bits - 1); s > 0; s >>= 1) {
        const std::uint32_t rx = (x & s) != 0 ? 1u : 0u;
        const std::uint32_t ry = (y & s) != 0 ? 1u : 0u;
        d += s * s * ((3u * rx) ^ ry);
        if (ry == 0) {
            if (rx == 1) {
                x = ~x;
                y = ~y;
            }
            std::swap(x, y);
        }
    }
    return d;
}

}  // namespace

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
    // Points with a NaN or an infinite coordinate cannot be placed: they are left out, as repeated
    // points are, rather than spoiling the order every other point is sorted by.
    const int count = static_cast<int>(points.size());
    m_Highest = -1;
    Vec2 lo(0.0f);
    Vec2 hi(0.0f);
    for (int i = 0; i < count; ++i) {
        const Vec2& p = points[static_cast<std::size_t>(i)];
        if (!VectorExtensions::IsReal(p)) {
            continue;
        }
        if (m_Highest < 0) {
            lo = hi = p;
        }
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        if (m_Highest < 0 || Higher(i, m_Highest)) {
            m_Highest = i;
        }
    }
    m_Bounds = Geom::StaticBounds::ForExtent(
        std::max(static_cast<double>(hi.x) - static_cast<double>(lo.x), static_cast<double>(hi.y) - static_cast<double>(lo.y)));
    m_Triangles.clear();
    if (m_Highest >= 0) {
        RunBowyerWatson();
    }
    GenerateResult(result);
    m_Verts = {};
}

void DelaunayCalculator::RunBowyerWatson() {
    // Each insertion turns one triangle into three, or two into four. The flip stack rarely holds
    // more than a few dozen triangles; reserved so a fresh calculator does not regrow it.
    m_Triangles.reserve(2 * m_Verts.size() + 1);
    m_Pending.reserve(64);
    TriangleNode root;
    root.P[0] = m_Highest;
    root.P[1] = HighestSymbol;
    root.P[2] = LowestSymbol;
    m_Triangles.push_back(root);
    m_Last = 0;
    const int count = static_cast<int>(m_Verts.size());
    if (m_Verts.size() >= CurveOrderMinPoints) {
        SortAlongCurve();
        for (const int i : m_Order) {
            Insert(i);
        }
    } else {
        for (int i = 0; i < count; ++i) {
            Insert(i);
        }
    }
}

void DelaunayCalculator::SortAlongCurve() {
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    bool any = false;
    for (const Vec2& p : m_Verts) {
        if (!VectorExtensions::IsReal(p)) {
            continue;
        }
        if (!any) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            any = true;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // About four points a grid cell at most: finer grids cost more bits and order no better.
    int bits = 1;
    while (bits < 16 && (std::size_t{1} << (2 * bits)) < m_Verts.size()) {
        ++bits;
    }
    const double cells = static_cast<double>(1u << bits);
    const double extent = std::max(static_cast<double>(maxX) - static_cast<double>(minX),
                                   static_cast<double>(maxY) - static_cast<double>(minY));
    const double scale = extent > 0.0 ? (cells - 1.0) / extent : 0.0;
    m_Keys.clear();
    const int count = static_cast<int>(m_Verts.size());
    for (int i = 0; i < count; ++i) {
        const Vec2& p = m_Verts[static_cast<std::size_t>(i)];
        std::uint32_t key = 0;
        if (VectorExtensions::IsReal(p)) {
            const auto qx = static_cast<std::uint32_t>((static_cast<double>(p.x) - static_cast<double>(minX)) * scale);
            const auto qy = static_cast<std::uint32_t>((static_cast<double>(p.y) - static_cast<double>(minY)) * scale);
            key = HilbertIndex(qx, qy, bits);
        }
        // Equal keys keep index order, so of two equal points the earlier one is inserted first.
        m_Keys.push_back((static_cast<std::uint64_t>(key) << 32) | static_cast<std::uint32_t>(i));
    }
    std::sort(m_Keys.begin(), m_Keys.end());
    m_Order.clear();
    for (const std::uint64_t key : m_Keys) {
        m_Order.push_back(static_cast<int>(key & 0xffffffffu));
    }
}

void DelaunayCalculator::Insert(int point) {
    if (point == m_Highest) {
        return;
    }
    const Vec2* v = m_Verts.data();
    const Vec2& p = v[point];
    if (!VectorExtensions::IsReal(p)) {
        return;
    }
    int onEdge = -1;
    const int t = Locate(point, onEdge);
    const TriangleNode& node = m_Triangles[static_cast<std::size_t>(t)];
    // A point already there keeps its first copy: a second one would make flat triangles.
    for (const int corner : node.P) {
        if (corner >= 0 && v[corner] == p) {
            return;
        }
    }
    // On an edge between two real corners the 1-to-3 split would leave a flat triangle; both
    // triangles beside the edge are split in two instead. (Edges to a symbolic point are never hit:
    // the height order decides every test against them.)
    if (onEdge >= 0) {
        SplitEdge(t, onEdge, point);
    } else {
        SplitTriangle(t, point);
    }
    LegalizeAll();
    // Flips keep the new point in this slot, so the next walk starts next to it.
    m_Last = t;
}

int DelaunayCalculator::Locate(int point, int& onEdge) const {
    int t = m_Last;
    int from = -1;
    const Vec2* v = m_Verts.data();
    const Vec2& p = v[point];
    // A walk in a Delaunay triangulation never comes back to a triangle; the bound only guards
    // against a broken invariant, with a plain search behind it.
    const std::size_t limit = m_Triangles.size() + 3;
    for (std::size_t step = 0; step < limit; ++step) {
        const TriangleNode& node = m_Triangles[static_cast<std::size_t>(t)];
        int next = -1;
        onEdge = -1;
        for (int e = 0; e < 3; ++e) {
            const int across = node.A[e];
            // The edge just crossed has the point on this side; the outer edges have every point.
            if (across == from || across < 0) {
                continue;
            }
            const int a = node.P[Next3[e]];
            const int b = node.P[Prev3[e]];
            if ((a | b) >= 0) {
                const double side = Geom::Orient2D(v[a], v[b], p, m_Bounds);
                if (side < 0.0) {
                    next = across;
                    break;
                }
                if (side == 0.0) {
                    onEdge = e;
                }
            } else if (!LeftOfSymbolic(point, a, b)) {
                next = across;
                break;
            }
        }
        if (next < 0) {
            return t;
        }
        from = t;
        t = next;
    }
    const int found = LocateByScan(point);
    onEdge = -1;
    const TriangleNode& node = m_Triangles[static_cast<std::size_t>(found)];
    for (int e = 0; e < 3; ++e) {
        const int a = node.P[Next3[e]];
        const int b = node.P[Prev3[e]];
        if (a >= 0 && b >= 0 && node.A[e] >= 0 && Geom::Orient2D(v[a], v[b], p) == 0.0) {
            onEdge = e;
        }
    }
    return found;
}

int DelaunayCalculator::LocateByScan(int point) const {
    const int count = static_cast<int>(m_Triangles.size());
    for (int t = 0; t < count; ++t) {
        const TriangleNode& node = m_Triangles[static_cast<std::size_t>(t)];
        if (LeftOf(point, node.P[0], node.P[1]) && LeftOf(point, node.P[1], node.P[2]) &&
            LeftOf(point, node.P[2], node.P[0])) {
            return t;
        }
    }
    return m_Last;
}

void DelaunayCalculator::SplitTriangle(int t, int point) {
    const TriangleNode old = m_Triangles[static_cast<std::size_t>(t)];
    const int t1 = static_cast<int>(m_Triangles.size());
    const int t2 = t1 + 1;

    // (point, P0, P1) stays in the old slot, facing the old neighbour across P0-P1.
    TriangleNode c0;
    c0.P[0] = point;
    c0.P[1] = old.P[0];
    c0.P[2] = old.P[1];
    c0.A[0] = old.A[2];
    c0.A[1] = t1;
    c0.A[2] = t2;

    TriangleNode c1;
    c1.P[0] = point;
    c1.P[1] = old.P[1];
    c1.P[2] = old.P[2];
    c1.A[0] = old.A[0];
    c1.A[1] = t2;
    c1.A[2] = t;

    TriangleNode c2;
    c2.P[0] = point;
    c2.P[1] = old.P[2];
    c2.P[2] = old.P[0];
    c2.A[0] = old.A[1];
    c2.A[1] = t;
    c2.A[2] = t1;

    m_Triangles[static_cast<std::size_t>(t)] = c0;
    m_Triangles.push_back(c1);
    m_Triangles.push_back(c2);
    ReplaceNeighbour(old.A[0], t, t1);
    ReplaceNeighbour(old.A[1], t, t2);

    // Checked in the order c0, c1, c2, each with everything its flips lead to before the next.
    m_Pending.clear();
    m_Pending.push_back(t2);
    m_Pending.push_back(t1);
    m_Pending.push_back(t);
}

void DelaunayCalculator::SplitEdge(int t, int edge, int point) {
    const TriangleNode old = m_Triangles[static_cast<std::size_t>(t)];
    // This triangle is (a, b, c) with the point on b-c; the one across is (d, c, b).
    const int a = old.P[edge];
    const int b = old.P[Next3[edge]];
    const int c = old.P[Prev3[edge]];
    const int n = old.A[edge];
    const int acrossCA = old.A[Next3[edge]];
    const int acrossAB = old.A[Prev3[edge]];
    const TriangleNode other = m_Triangles[static_cast<std::size_t>(n)];
    int s = 0;
    while (s < 2 && other.A[s] != t) {
        ++s;
    }
    const int d = other.P[s];
    const int acrossBD = other.A[Next3[s]];
    const int acrossDC = other.A[Prev3[s]];

    const int t2 = static_cast<int>(m_Triangles.size());
    const int t4 = t2 + 1;
    const TriangleNode k1{{point, a, b}, {acrossAB, n, t2}};
    const TriangleNode k2{{point, c, a}, {acrossCA, t, t4}};
    const TriangleNode k3{{point, b, d}, {acrossBD, t4, t}};
    const TriangleNode k4{{point, d, c}, {acrossDC, t2, n}};
    m_Triangles[static_cast<std::size_t>(t)] = k1;
    m_Triangles[static_cast<std::size_t>(n)] = k3;
    m_Triangles.push_back(k2);
    m_Triangles.push_back(k4);
    ReplaceNeighbour(acrossCA, t, t2);
    ReplaceNeighbour(acrossDC, n, t4);

    m_Pending.clear();
    m_Pending.push_back(t4);
    m_Pending.push_back(n);
    m_Pending.push_back(t2);
    m_Pending.push_back(t);
}

void DelaunayCalculator::LegalizeAll() {
    TriangleNode* tris = m_Triangles.data();
    while (!m_Pending.empty()) {
        const int t = m_Pending.back();
        m_Pending.pop_back();
        TriangleNode& tri = tris[t];
        const int n = tri.A[0];
        if (n < 0) {
            continue;
        }
        TriangleNode& other = tris[n];
        // The corner of the neighbour opposite the shared edge: the one whose opposite edge faces t.
        // Worked out without branches: which of the three it is cannot be predicted.
        const int s = static_cast<int>(other.A[1] == t) + 2 * static_cast<int>(other.A[2] == t);
        const int k = tri.P[0];
        const int i = tri.P[1];
        const int j = tri.P[2];
        const int l = other.P[s];
        if (l == k || LegalEdge(k, i, j, l)) {
            continue;
        }
        // The neighbour runs (l, j, i) counter-clockwise: across i-l lies the triangle opposite j,
        // across l-j the one opposite i. Both slots are reused: (k, i, l) in t, (k, l, j) in n.
        const int acrossIL = other.A[Next3[s]];
        const int acrossLJ = other.A[Prev3[s]];
        const int acrossJK = tri.A[1];
        const int acrossKI = tri.A[2];
        tri = TriangleNode{{k, i, l}, {acrossIL, n, acrossKI}};
        other = TriangleNode{{k, l, j}, {acrossLJ, acrossJK, t}};
        ReplaceNeighbour(acrossIL, n, t);
        ReplaceNeighbour(acrossJK, t, n);

        // Edge i-l first, then l-j, as a recursive legalisation would.
        m_Pending.push_back(n);
        m_Pending.push_back(t);
    }
}

void DelaunayCalculator::ReplaceNeighbour(int node, int from, int to) {
    if (node < 0) {
        return;
    }
    int* a = m_Triangles[static_cast<std::size_t>(node)].A;
    // The node does border `from`: if not across its first two edges, then across the third.
    a[static_cast<int>(a[1] == from) + 2 * static_cast<int>(a[2] == from)] = to;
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
    // Every triangle is written and only inner ones are kept (the cursor moves past them): for
    // small inputs most triangles touch a symbolic point, in no pattern a branch could guess.
    result.Triangles.resize(3 * m_Triangles.size());
    int* out = result.Triangles.data();
    std::size_t kept = 0;
    for (const TriangleNode& node : m_Triangles) {
        out[kept] = node.P[0];
        out[kept + 1] = node.P[1];
        out[kept + 2] = node.P[2];
        kept += node.IsInner() ? 3 : 0;
    }
    result.Triangles.resize(kept);
}

void DelaunayCalculator::GetAdjacency(std::vector<int>& adjacency) {
    // Output triangles are the inner ones, in slot order; worked out without branches, as above.
    m_OutputIndex.resize(m_Triangles.size());
    int next = 0;
    for (std::size_t t = 0; t < m_Triangles.size(); ++t) {
        const int inner = static_cast<int>(m_Triangles[t].IsInner());
        m_OutputIndex[t] = inner != 0 ? next : -1;
        next += inner;
    }
    adjacency.resize(3 * m_Triangles.size());
    int* out = adjacency.data();
    std::size_t kept = 0;
    for (const TriangleNode& node : m_Triangles) {
        for (int e = 0; e < 3; ++e) {
            const int across = node.A[e];
            out[kept + static_cast<std::size_t>(e)] = across < 0 ? -1 : m_OutputIndex[static_cast<std::size_t>(across)];
        }
        kept += node.IsInner() ? 3 : 0;
    }
    adjacency.resize(kept);
}

}  // namespace forcerun

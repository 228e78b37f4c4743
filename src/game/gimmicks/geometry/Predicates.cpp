#include "game/gimmicks/geometry/Predicates.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The exact fallbacks. A value is carried as an expansion: a list of doubles, smallest magnitude
// first, whose exact sum is the value and whose bits do not overlap. Sums and products of such
// lists are formed without losing a bit (error-free transformations), so the sign of the largest
// component is the sign of the exact determinant. Round-to-nearest-even doubles are assumed, which
// every target of the game has; the file must not be built with fast-math or contracted
// multiply-adds, which would break the error-free steps.
//
// Float inputs bound the sizes: every coordinate difference is exact in two doubles, and no
// product of four of them over- or underflows a double's range.

namespace forcerun::Geom::detail {

namespace {

// a + b = x + y exactly, x the rounded sum.
inline void TwoSum(double a, double b, double& x, double& y) {
    x = a + b;
    const double bv = x - a;
    const double av = x - bv;
    y = (a - av) + (b - bv);
}

// a - b = x + y exactly.
inline void TwoDiff(double a, double b, double& x, double& y) {
    x = a - b;
    const double bv = a - x;
    const double av = x + bv;
    y = (a - av) + (bv - b);
}

// a * b = x + y exactly: the rounding error of a product is itself a double (the fused
// multiply-add gives it without rounding).
inline void TwoProduct(double a, double b, double& x, double& y) {
    x = a * b;
    y = std::fma(a, b, -x);
}

// h = e * b. h holds 2 * elen. Returns the length of h (zeros dropped, at least 1).
int Scale(const double* e, int elen, double b, double* h) {
    int k = 0;
    double q = 0.0;
    double hh = 0.0;
    TwoProduct(e[0], b, q, hh);
    if (hh != 0.0) {
        h[k++] = hh;
    }
    for (int i = 1; i < elen; ++i) {
        double p1 = 0.0;
        double p0 = 0.0;
        TwoProduct(e[i], b, p1, p0);
        double sum = 0.0;
        TwoSum(q, p0, sum, hh);
        if (hh != 0.0) {
            h[k++] = hh;
        }
        TwoSum(p1, sum, q, hh);
        if (hh != 0.0) {
            h[k++] = hh;
        }
    }
    if (q != 0.0 || k == 0) {
        h[k++] = q;
    }
    return k;
}

// h = e + f: both merged by magnitude, then summed from the smallest up, keeping each rounding
// error. h holds elen + flen; `merge` is scratch of the same size. Returns the length of h.
int Sum(const double* e, int elen, const double* f, int flen, double* h, double* merge) {
    std::merge(e, e + elen, f, f + flen, merge,
               [](double x, double y) { return std::fabs(x) < std::fabs(y); });
    const int n = elen + flen;
    int k = 0;
    double q = merge[0];
    for (int i = 1; i < n; ++i) {
        double hh = 0.0;
        double sum = 0.0;
        TwoSum(q, merge[i], sum, hh);
        q = sum;
        if (hh != 0.0) {
            h[k++] = hh;
        }
    }
    if (q != 0.0 || k == 0) {
        h[k++] = q;
    }
    return k;
}

// A small expansion with room for `N` components.
template <int N>
struct Expansion {
    double v[N];
    int n = 0;

    double Sign() const { return v[n - 1]; }
};

template <int N, int M>
Expansion<N + M> Add(const Expansion<N>& e, const Expansion<M>& f) {
    Expansion<N + M> h;
    double merge[N + M];
    h.n = Sum(e.v, e.n, f.v, f.n, h.v, merge);
    return h;
}

template <int N>
Expansion<N> Negate(Expansion<N> e) {
    for (int i = 0; i < e.n; ++i) {
        e.v[i] = -e.v[i];
    }
    return e;
}

// e * f, as the sum of e scaled by each component of f.
template <int N, int M>
Expansion<2 * N * M> Multiply(const Expansion<N>& e, const Expansion<M>& f) {
    Expansion<2 * N * M> h;
    double scaled[2 * N];
    double merge[2 * N * M];
    double next[2 * N * M];
    h.n = Scale(e.v, e.n, f.v[0], h.v);
    for (int j = 1; j < f.n; ++j) {
        const int sn = Scale(e.v, e.n, f.v[j], scaled);
        const int hn = Sum(h.v, h.n, scaled, sn, next, merge);
        std::copy(next, next + hn, h.v);
        h.n = hn;
    }
    return h;
}

Expansion<2> Difference(float a, float b) {
    Expansion<2> e;
    double x = 0.0;
    double y = 0.0;
    TwoDiff(static_cast<double>(a), static_cast<double>(b), x, y);
    e.n = 0;
    if (y != 0.0) {
        e.v[e.n++] = y;
    }
    e.v[e.n++] = x;
    return e;
}

bool Finite(const Vec2& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

double Orient2DExact(const Vec2& a, const Vec2& b, const Vec2& c) {
    if (!Finite(a) || !Finite(b) || !Finite(c)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const Expansion<2> acx = Difference(a.x, c.x);
    const Expansion<2> bcx = Difference(b.x, c.x);
    const Expansion<2> acy = Difference(a.y, c.y);
    const Expansion<2> bcy = Difference(b.y, c.y);
    return Add(Multiply(acx, bcy), Negate(Multiply(acy, bcx))).Sign();
}

double InCircleExact(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
    if (!Finite(a) || !Finite(b) || !Finite(c) || !Finite(d)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const Expansion<2> adx = Difference(a.x, d.x);
    const Expansion<2> ady = Difference(a.y, d.y);
    const Expansion<2> bdx = Difference(b.x, d.x);
    const Expansion<2> bdy = Difference(b.y, d.y);
    const Expansion<2> cdx = Difference(c.x, d.x);
    const Expansion<2> cdy = Difference(c.y, d.y);

    const auto bc = Add(Multiply(bdx, cdy), Negate(Multiply(cdx, bdy)));
    const auto ca = Add(Multiply(cdx, ady), Negate(Multiply(adx, cdy)));
    const auto ab = Add(Multiply(adx, bdy), Negate(Multiply(bdx, ady)));
    const auto alift = Add(Multiply(adx, adx), Multiply(ady, ady));
    const auto blift = Add(Multiply(bdx, bdx), Multiply(bdy, bdy));
    const auto clift = Add(Multiply(cdx, cdx), Multiply(cdy, cdy));

    return Add(Add(Multiply(alift, bc), Multiply(blift, ca)), Multiply(clift, ab)).Sign();
}

}  // namespace forcerun::Geom::detail

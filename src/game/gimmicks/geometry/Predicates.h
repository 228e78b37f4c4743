#pragma once
// Orientation and in-circle tests whose signs are exact for every finite input. Each is first
// evaluated in double precision together with a bound on its rounding error; only when the value
// lies within that bound of zero is it worked out again in exact arithmetic (sums of doubles that
// carry every bit). The inputs are single-precision points, so the common case costs a handful of
// double operations and gives the same answer a single-precision test gives wherever that one
// was certain.

#include "game/gimmicks/geometry/Vec.h"

#include <cmath>

namespace forcerun::Geom {

namespace detail {
// Relative rounding bounds of the two determinants evaluated as below, for double operands
// (half an ulp of 1 is 2^-53); float operands widened to double fall under the same analysis.
constexpr double kEpsilon = 1.0 / 9007199254740992.0;
constexpr double kOrientBound = (3.0 + 16.0 * kEpsilon) * kEpsilon;
constexpr double kInCircleBound = (10.0 + 96.0 * kEpsilon) * kEpsilon;

double Orient2DExact(const Vec2& a, const Vec2& b, const Vec2& c);
double InCircleExact(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d);
}  // namespace detail

/// Twice the signed area of the triangle a b c, or a value of the same sign: positive when c lies
/// to the left of a -> b, negative to its right, exactly 0 on the line; NaN for non-finite input.
inline double Orient2D(const Vec2& a, const Vec2& b, const Vec2& c) {
    const double acx = static_cast<double>(a.x) - static_cast<double>(c.x);
    const double bcx = static_cast<double>(b.x) - static_cast<double>(c.x);
    const double acy = static_cast<double>(a.y) - static_cast<double>(c.y);
    const double bcy = static_cast<double>(b.y) - static_cast<double>(c.y);
    const double left = acx * bcy;
    const double right = acy * bcx;
    const double det = left - right;
    // Products of opposite signs (or a zero one) cannot cancel: the sign is already right.
    double sum = 0.0;
    if (left > 0.0) {
        if (right <= 0.0) {
            return det;
        }
        sum = left + right;
    } else if (left < 0.0) {
        if (right >= 0.0) {
            return det;
        }
        sum = -left - right;
    } else {
        return det;  // also NaN
    }
    const double bound = detail::kOrientBound * sum;
    if (std::fabs(det) >= bound) {
        return det;
    }
    return detail::Orient2DExact(a, b, c);
}

/// Positive when d lies inside the circle through the counter-clockwise triangle a b c, negative
/// outside, exactly 0 on it (the signs swap for a clockwise triangle); NaN for non-finite input.
inline double InCircle(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
    const double adx = static_cast<double>(a.x) - static_cast<double>(d.x);
    const double bdx = static_cast<double>(b.x) - static_cast<double>(d.x);
    const double cdx = static_cast<double>(c.x) - static_cast<double>(d.x);
    const double ady = static_cast<double>(a.y) - static_cast<double>(d.y);
    const double bdy = static_cast<double>(b.y) - static_cast<double>(d.y);
    const double cdy = static_cast<double>(c.y) - static_cast<double>(d.y);

    const double bdxcdy = bdx * cdy;
    const double cdxbdy = cdx * bdy;
    const double alift = adx * adx + ady * ady;
    const double cdxady = cdx * ady;
    const double adxcdy = adx * cdy;
    const double blift = bdx * bdx + bdy * bdy;
    const double adxbdy = adx * bdy;
    const double bdxady = bdx * ady;
    const double clift = cdx * cdx + cdy * cdy;

    const double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
    const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift +
                             (std::fabs(cdxady) + std::fabs(adxcdy)) * blift +
                             (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
    const double bound = detail::kInCircleBound * permanent;
    if (std::fabs(det) > bound) {
        return det;
    }
    return detail::InCircleExact(a, b, c, d);
}

/// Error bounds fixed for a whole point set: with every coordinate difference at most `extent`,
/// a determinant further from zero than these has its sign for sure, without the per-call bound.
/// Inside them the tests above decide (rarely needed: only for nearly degenerate points).
struct StaticBounds {
    double Orient = 0.0;
    double Circle = 0.0;

    static StaticBounds ForExtent(double extent) {
        // The sums of absolute products the per-call bounds scale are at most 2 extent^2 and
        // 12 extent^4; the slack covers the rounding of the extent and of those sums.
        const double e2 = extent * extent * (1.0 + 1e-9);
        return {detail::kOrientBound * 2.0 * e2 * (1.0 + 1e-9), detail::kInCircleBound * 12.0 * e2 * e2 * (1.0 + 1e-9)};
    }
};

/// Orient2D for points within the extent `bounds` were made for.
inline double Orient2D(const Vec2& a, const Vec2& b, const Vec2& c, const StaticBounds& bounds) {
    const double det = (static_cast<double>(a.x) - static_cast<double>(c.x)) * (static_cast<double>(b.y) - static_cast<double>(c.y)) -
                       (static_cast<double>(a.y) - static_cast<double>(c.y)) * (static_cast<double>(b.x) - static_cast<double>(c.x));
    // One test on the magnitude: branching on the sign first would be a coin toss.
    if (std::fabs(det) > bounds.Orient) {
        return det;
    }
    return Orient2D(a, b, c);
}

/// InCircle for points within the extent `bounds` were made for.
inline double InCircle(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const StaticBounds& bounds) {
    const double adx = static_cast<double>(a.x) - static_cast<double>(d.x);
    const double bdx = static_cast<double>(b.x) - static_cast<double>(d.x);
    const double cdx = static_cast<double>(c.x) - static_cast<double>(d.x);
    const double ady = static_cast<double>(a.y) - static_cast<double>(d.y);
    const double bdy = static_cast<double>(b.y) - static_cast<double>(d.y);
    const double cdy = static_cast<double>(c.y) - static_cast<double>(d.y);
    const double det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) + (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
                       (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
    if (std::fabs(det) > bounds.Circle) {
        return det;
    }
    return InCircle(a, b, c, d);
}

}  // namespace forcerun::Geom

#pragma once
// 2D predicates and constructions of the fracture geometry, all in single precision. They sit in
// the header because the triangulation and the clipper call them in their innermost loops.

#include "game/gimmicks/geometry/Vec.h"

#include <cmath>
#include <limits>
#include <span>

namespace forcerun::Geom {

namespace detail {
inline float Cross(const Vec2& a, const Vec2& b) {
    return a.x * b.y - a.y * b.x;
}
inline Vec2 NaN2() {
    return Vec2(std::numeric_limits<float>::quiet_NaN());
}
}  // namespace detail

/// True when a and b are closer than 0.000001.
inline bool AreCoincident(const Vec2& a, const Vec2& b) {
    const Vec2 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y) < 0.000001f;
}

/// True when p lies to the left of the directed line l0 -> l1, or on it: points on a border
/// count as inside, so outline points lying on a cell border survive clipping.
inline bool ToTheLeft(const Vec2& p, const Vec2& l0, const Vec2& l1) {
    return (l1.x - l0.x) * (p.y - l0.y) - (p.x - l0.x) * (l1.y - l0.y) >= 0.0f;
}

/// True when p lies strictly to the right of the directed line l0 -> l1.
inline bool ToTheRight(const Vec2& p, const Vec2& l0, const Vec2& l1) {
    return !ToTheLeft(p, l0, l1);
}

/// True when p lies in the counter-clockwise triangle c0 c1 c2 or on its border.
inline bool PointInTriangle(const Vec2& p, const Vec2& c0, const Vec2& c1, const Vec2& c2) {
    return ToTheLeft(p, c0, c1) && ToTheLeft(p, c1, c2) && ToTheLeft(p, c2, c0);
}

/// True when p lies inside the circumcircle of the counter-clockwise triangle c0 c1 c2 by more
/// than a small margin, so that four nearly cocircular points never flip back and forth.
inline bool InsideCircumcircle(const Vec2& p, const Vec2& c0, const Vec2& c1, const Vec2& c2) {
    const Vec2 a = c0 - p;
    const Vec2 b = c1 - p;
    const Vec2 c = c2 - p;
    const float a2 = a.x * a.x + a.y * a.y;
    const float b2 = b.x * b.x + b.y * b.y;
    const float c2s = c.x * c.x + c.y * c.y;
    const float det = a2 * detail::Cross(b, c) - b2 * detail::Cross(a, c) + c2s * detail::Cross(a, b);
    return det > 0.000001f;
}

/// v turned a quarter counter-clockwise.
inline Vec2 RotateRightAngle(const Vec2& v) {
    return Vec2(-v.y, v.x);
}

/// Intersects the lines p0 + m0 v0 and p1 + m1 v1. Returns false, with both parameters NaN,
/// when the lines are (nearly) parallel: |v0 x v1| < 0.001.
inline bool LineLineIntersection(const Vec2& p0, const Vec2& v0, const Vec2& p1, const Vec2& v1, float& m0,
                                 float& m1) {
    const float det = v0.x * v1.y - v0.y * v1.x;
    if (std::fabs(det) < 0.001f) {
        m0 = std::numeric_limits<float>::quiet_NaN();
        m1 = std::numeric_limits<float>::quiet_NaN();
        return false;
    }
    m0 = ((p0.y - p1.y) * v1.x - (p0.x - p1.x) * v1.y) / det;
    if (std::fabs(v1.x) >= 0.001f) {
        m1 = (p0.x + v0.x * m0 - p1.x) / v1.x;
    } else {
        m1 = (p0.y + v0.y * m0 - p1.y) / v1.y;
    }
    return true;
}

/// The intersection point of the lines p0 + m0 v0 and p1 + m1 v1; (NaN, NaN) when parallel.
inline Vec2 LineLineIntersection(const Vec2& p0, const Vec2& v0, const Vec2& p1, const Vec2& v1) {
    float m0 = 0.0f;
    float m1 = 0.0f;
    if (!LineLineIntersection(p0, v0, p1, v1, m0, m1)) {
        return detail::NaN2();
    }
    return p0 + m0 * v0;
}

/// The centre of the circle through c0, c1 and c2: where the perpendicular bisectors of c0c1 and
/// c1c2 meet; (NaN, NaN) only for corners exactly on one line. Far out for a nearly flat triangle.
Vec2 CircumcircleCenter(const Vec2& c0, const Vec2& c1, const Vec2& c2);

/// The mean of the three corners (one third taken in single precision).
inline Vec2 TriangleCentroid(const Vec2& c0, const Vec2& c1, const Vec2& c2) {
    return (c0 + c1 + c2) * 0.33333334f;
}

/// Signed area of the closed outline (shoelace formula): positive when counter-clockwise,
/// 0 for an empty outline.
inline float Area(std::span<const Vec2> polygon) {
    float sum = 0.0f;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2& p = polygon[i];
        const Vec2& q = polygon[i + 1 == n ? 0 : i + 1];
        sum += p.x * q.y - q.x * p.y;
    }
    return 0.5f * sum;
}

}  // namespace forcerun::Geom

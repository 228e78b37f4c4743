#pragma once
// 2D predicates and constructions of the fracture geometry on single-precision points. The side
// and circle tests decide exactly (see Predicates.h): a fixed margin would make results depend on
// the slab's units and leave non-Delaunay edges among points a few centimetres apart. They sit in
// the header because the triangulation and the clipper call them in their innermost loops.

#include "game/gimmicks/geometry/Predicates.h"
#include "game/gimmicks/geometry/Vec.h"

#include <cmath>
#include <limits>
#include <span>

namespace forcerun::Geom {

namespace detail {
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
/// count as inside, so outline points lying on a cell border survive clipping. Exact; false
/// for a NaN point.
inline bool ToTheLeft(const Vec2& p, const Vec2& l0, const Vec2& l1) {
    return Orient2D(l0, l1, p) >= 0.0;
}

/// True when p lies strictly to the right of the directed line l0 -> l1. Exact; false for a NaN
/// point, which is on neither side.
inline bool ToTheRight(const Vec2& p, const Vec2& l0, const Vec2& l1) {
    return Orient2D(l0, l1, p) < 0.0;
}

/// True when p lies in the counter-clockwise triangle c0 c1 c2 or on its border.
inline bool PointInTriangle(const Vec2& p, const Vec2& c0, const Vec2& c1, const Vec2& c2) {
    return ToTheLeft(p, c0, c1) && ToTheLeft(p, c1, c2) && ToTheLeft(p, c2, c0);
}

/// True when p lies strictly inside the circumcircle of the counter-clockwise triangle c0 c1 c2.
/// Exact: four cocircular points count as outside, so they never flip back and forth.
inline bool InsideCircumcircle(const Vec2& p, const Vec2& c0, const Vec2& c1, const Vec2& c2) {
    return InCircle(c0, c1, c2, p) > 0.0;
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

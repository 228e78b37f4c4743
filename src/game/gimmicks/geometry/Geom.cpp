#include "game/gimmicks/geometry/Geom.h"

namespace forcerun::Geom {

// The closed form of the bisectors' intersection, worked in double precision and rounded once.
// A nearly flat triangle on the hull has its circumcentre thousands of units out; worked in
// single precision, that point strays off the bisectors by a good part of a unit, and the cell
// edges through it cut pieces off the wrong cells. Intersecting the bisectors with a fixed
// parallel margin also failed outright (NaN) for any triangle a few centimetres across.
Vec2 CircumcircleCenter(const Vec2& c0, const Vec2& c1, const Vec2& c2) {
    const double bx = static_cast<double>(c1.x) - static_cast<double>(c0.x);
    const double by = static_cast<double>(c1.y) - static_cast<double>(c0.y);
    const double cx = static_cast<double>(c2.x) - static_cast<double>(c0.x);
    const double cy = static_cast<double>(c2.y) - static_cast<double>(c0.y);
    const double d = 2.0 * (bx * cy - by * cx);
    if (d == 0.0) {
        return detail::NaN2();
    }
    const double bb = bx * bx + by * by;
    const double cc = cx * cx + cy * cy;
    return Vec2(static_cast<float>(static_cast<double>(c0.x) + (cy * bb - by * cc) / d),
                static_cast<float>(static_cast<double>(c0.y) + (bx * cc - cx * bb) / d));
}

}  // namespace forcerun::Geom

#include "game/gimmicks/geometry/Geom.h"

namespace forcerun::Geom {

Vec2 CircumcircleCenter(const Vec2& c0, const Vec2& c1, const Vec2& c2) {
    const Vec2 mid0 = (c0 + c1) * 0.5f;
    const Vec2 mid1 = (c1 + c2) * 0.5f;
    const Vec2 dir0(-(c0.y - c1.y), c0.x - c1.x);
    const Vec2 dir1(-(c1.y - c2.y), c1.x - c2.x);
    return LineLineIntersection(mid0, dir0, mid1, dir1);
}

}  // namespace forcerun::Geom

#pragma once
// Finite-value checks for floats and vectors: a NaN or an infinity marks a failed construction
// (parallel lines, a degenerate triangle) that callers must not build meshes from.

#include "game/gimmicks/geometry/Vec.h"

#include <cmath>

namespace forcerun::VectorExtensions {

/// True when `x` is neither infinite nor NaN.
inline bool IsReal(float x) {
    return std::isfinite(x);
}

/// True when every component is real.
inline bool IsReal(const Vec2& v) {
    return IsReal(v.x) && IsReal(v.y);
}

/// True when every component is real.
inline bool IsReal(const Vec3& v) {
    return IsReal(v.x) && IsReal(v.y) && IsReal(v.z);
}

}  // namespace forcerun::VectorExtensions

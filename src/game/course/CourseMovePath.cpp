#include "game/course/CourseMovePath.h"

#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(CourseMovePath)

engine::Vec3 CourseMovePath::MovePath::GetPositionFromTime(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1.0f - t;
    return m_StartPosition * std::pow(u, 3.0f) + m_StartTangent * (3.0f * u * u * t) +
           m_EndTangent * (3.0f * u * t * t) + m_EndPosition * std::pow(t, 3.0f);
}

engine::Vec3 CourseMovePath::MovePath::GetPosition(float distanceWalked) const {
    // A zero-length segment divides to ±inf or NaN; clamping maps ±inf to an end, and NaN
    // fails both comparisons of std::clamp, so it is taken as the start.
    const float t = distanceWalked / m_Length;
    return GetPositionFromTime(std::isnan(t) ? 0.0f : t);
}

engine::Vec3 CourseMovePath::GetPositionInCourse(float distanceWalked) const {
    if (m_MovePaths.empty())
        return engine::Vec3(0.0f);
    if (distanceWalked <= 0.0f)
        return m_MovePaths.front().StartPosition();
    for (const MovePath& segment : m_MovePaths) {
        if (distanceWalked <= segment.Length())
            return segment.GetPosition(distanceWalked);
        distanceWalked -= segment.Length();
    }
    return m_MovePaths.back().EndPosition();
}

}  // namespace forcerun

#include "game/camera/SubjectFraming.h"

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace forcerun {

using engine::Vec3;

namespace {

template <class Fn>
void ForEachCorner(std::span<const engine::Bounds> boxes, const engine::Quat& toCamera, const Vec3& origin,
                   Fn&& fn) {
    for (const engine::Bounds& box : boxes)
        for (int c = 0; c < 8; ++c) {
            const Vec3 corner = box.center + box.extents * Vec3((c & 1) ? 1.0f : -1.0f, (c & 2) ? 1.0f : -1.0f,
                                                                (c & 4) ? 1.0f : -1.0f);
            fn(toCamera * (corner - origin));
        }
}

}  // namespace

FrameWindow SafeAreaWindow(const engine::Camera& camera, float fovDegrees, const engine::Rect& area) {
    const engine::Rect pixels = camera.PixelRect();
    const engine::ScreenRect safe = engine::Screen::SafeArea();
    const float tanV = std::tan(glm::radians(fovDegrees) * 0.5f);
    const float tanH = tanV * (pixels.height > 0.0f ? pixels.width / pixels.height : 1.0f);
    // The area in pixels, then as -1..1 across the camera's viewport, clipped to it.
    const float px0 = safe.x + safe.width * area.x;
    const float px1 = px0 + safe.width * area.width;
    const float py0 = safe.y + safe.height * area.y;
    const float py1 = py0 + safe.height * area.height;
    auto ndc = [](float at, float start, float size) { return size > 0.0f ? (at - start) / size * 2.0f - 1.0f : 0.0f; };
    const float x0 = std::max(-1.0f, ndc(px0, pixels.x, pixels.width));
    const float x1 = std::min(1.0f, ndc(px1, pixels.x, pixels.width));
    const float y0 = std::max(-1.0f, ndc(py0, pixels.y, pixels.height));
    const float y1 = std::min(1.0f, ndc(py1, pixels.y, pixels.height));
    return FrameWindow{x0 * tanH, x1 * tanH, y0 * tanV, y1 * tanV};
}

std::optional<Vec3> FitCamera(std::span<const engine::Bounds> boxes, const engine::Quat& rotation,
                              const Vec3& origin, const FrameWindow& window, float nearDepth) {
    if (boxes.empty() || !(window.right > window.left) || !(window.top > window.bottom))
        return std::nullopt;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // For a camera at (cx, cy, cz) a point p shows inside when
    //   left <= (p.x - cx) / (p.z - cz) <= right, that is
    //   p.x - right * p.z + right * cz <= cx <= p.x - left * p.z + left * cz,
    // and likewise for y. Room for cx exists while cz <= (min(p.x - left p.z) - max(p.x - right p.z)) / (right - left).
    float loX = -kInf, hiX = kInf, loY = -kInf, hiY = kInf, nearest = kInf;
    ForEachCorner(boxes, glm::conjugate(rotation), origin, [&](const Vec3& p) {
        loX = std::max(loX, p.x - window.right * p.z);
        hiX = std::min(hiX, p.x - window.left * p.z);
        loY = std::max(loY, p.y - window.top * p.z);
        hiY = std::min(hiY, p.y - window.bottom * p.z);
        nearest = std::min(nearest, p.z);
    });
    const float cz = std::min({(hiX - loX) / (window.right - window.left), (hiY - loY) / (window.top - window.bottom),
                               nearest - nearDepth});
    const float cx = 0.5f * (loX + window.right * cz + hiX + window.left * cz);
    const float cy = 0.5f * (loY + window.top * cz + hiY + window.bottom * cz);
    return Vec3(cx, cy, cz);
}

bool ShowsInside(std::span<const engine::Bounds> boxes, const engine::Quat& rotation, const Vec3& position,
                 const FrameWindow& window) {
    bool inside = true;
    ForEachCorner(boxes, glm::conjugate(rotation), position, [&](const Vec3& p) {
        if (p.z <= 0.0f) {
            inside = false;
            return;
        }
        const float sx = p.x / p.z;
        const float sy = p.y / p.z;
        inside = inside && sx >= window.left && sx <= window.right && sy >= window.bottom && sy <= window.top;
    });
    return inside;
}

}  // namespace forcerun

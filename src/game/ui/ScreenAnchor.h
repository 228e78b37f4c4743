#pragma once
// World points placed on a screen canvas, and screen boxes of what is drawn: the in-play display,
// the pop-up numbers and the top bar put themselves where a world point falls (in the space of
// their parent rect, a safe-area fit or any rect off the canvas's origin included), and step
// aside from what the player must read by comparing boxes in screen pixels.

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace forcerun {

/// The local point, in `element`'s parent rect (or `canvasRect` when it has none), where
/// `world` falls on the screen; nothing when the point is behind the camera.
inline std::optional<engine::Vec2> ProjectToParent(const engine::Camera& camera, const engine::RectTransform& element,
                                                   const engine::RectTransform& canvasRect, const engine::Vec3& world) {
    const engine::Vec3 screen = camera.WorldToScreenPoint(world);
    if (screen.z <= 0.0f)
        return std::nullopt;
    const engine::RectTransform* space = element.ParentRect();
    if (space == nullptr)
        space = &canvasRect;
    return space->WorldToLocal(engine::Vec2(screen.x, screen.y));
}

/// An axis-aligned box of screen pixels.
struct ScreenBox {
    float x0 = std::numeric_limits<float>::max();
    float y0 = std::numeric_limits<float>::max();
    float x1 = std::numeric_limits<float>::lowest();
    float y1 = std::numeric_limits<float>::lowest();

    void Add(float x, float y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    ScreenBox Grown(float by) const { return ScreenBox{x0 - by, y0 - by, x1 + by, y1 + by}; }
    bool Meets(const ScreenBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    /// Pixels between the two boxes along the axis that parts them most; 0 when they meet.
    float GapTo(const ScreenBox& o) const {
        const float dx = std::max({0.0f, o.x0 - x1, x0 - o.x1});
        const float dy = std::max({0.0f, o.y0 - y1, y0 - o.y1});
        return std::max(dx, dy);
    }
};

/// Where a world box lands on the screen; nothing when part of it is behind the camera.
inline std::optional<ScreenBox> OnScreen(const engine::Camera::Projection& view, const engine::Bounds& bounds) {
    const std::optional<engine::Rect> rect = view.WorldBoundsToScreenRect(bounds);
    if (!rect)
        return std::nullopt;
    return ScreenBox{rect->x, rect->y, rect->x + rect->width, rect->y + rect->height};
}

/// Where a renderer's world box lands on the screen, likewise.
inline std::optional<ScreenBox> OnScreen(const engine::Camera::Projection& view, engine::Renderer& renderer) {
    return OnScreen(view, renderer.WorldBounds());
}

/// A screen canvas element's box: its world corners are drawable pixels.
inline ScreenBox OnScreen(const engine::RectTransform& rect) {
    ScreenBox box;
    for (const engine::Vec3& c : rect.GetWorldCorners())
        box.Add(c.x, c.y);
    return box;
}

}  // namespace forcerun

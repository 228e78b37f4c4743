#pragma once
// World points placed on a screen canvas: the in-play display, the pop-up numbers and anything
// else that floats over the 3D scene put themselves where a world point falls, in the space of
// their parent rect (a safe-area fit or any rect off the canvas's origin included).

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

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

}  // namespace forcerun

#pragma once
// Where a camera of a given turn must stand so that a set of boxes lies inside a window of its
// screen. Seen from the camera, each box corner must sit between the window's edges: for a fixed
// turn those are linear limits on the camera's place, and the nearest place that meets them all
// has a closed form (per screen axis: the depth both edges allow, then the middle of the room
// left sideways). Cheap enough for every frame of the goal views.

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

#include <optional>
#include <span>

namespace engine {
class Camera;
struct Rect;
}  // namespace engine

namespace forcerun {

/// A window of the screen as slopes of the camera's own axes: a point (x, y, z) seen by it shows
/// inside when x / z lies in [left, right] and y / z in [bottom, top].
struct FrameWindow {
    float left = -1.0f;
    float right = 1.0f;
    float bottom = -1.0f;
    float top = 1.0f;
};

/// The part `area` (shares of the safe area's width and height from its bottom-left corner) of
/// the screen's safe area, seen through `camera` with a vertical field of view of `fovDegrees`.
FrameWindow SafeAreaWindow(const engine::Camera& camera, float fovDegrees, const engine::Rect& area);

/// The nearest place, in the camera's own axes from `origin`, from which a camera turned by
/// `rotation` shows every box inside `window`, at least `nearDepth` in front of it; nothing
/// without boxes.
std::optional<engine::Vec3> FitCamera(std::span<const engine::Bounds> boxes, const engine::Quat& rotation,
                                      const engine::Vec3& origin, const FrameWindow& window, float nearDepth);

/// Whether a camera at `position` (world), turned by `rotation`, shows every box inside `window`.
bool ShowsInside(std::span<const engine::Bounds> boxes, const engine::Quat& rotation,
                 const engine::Vec3& position, const FrameWindow& window);

}  // namespace forcerun

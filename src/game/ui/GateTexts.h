#pragma once
// How close an element of the in-play screen comes to what a player reads on the gates still
// ahead (each doorway's caption, icon and label): the status display and the top bar step aside
// by this one measure, taken on the picture as drawn.

#include "engine/render/Camera.h"
#include "game/ui/ScreenAnchor.h"

namespace forcerun {

/// Screen pixels between `box` and the nearest readable part of a gate not yet used; 0 when they
/// meet, infinity when no gate is in the scene or in front of the camera.
float ClearanceToGateTexts(const engine::Camera& camera, const ScreenBox& box);

}  // namespace forcerun

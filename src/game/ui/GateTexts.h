#pragma once
// How close an element of the in-play screen comes to what a player reads on the gates still
// ahead (each doorway's caption, icon and label): the status display and the top bar step aside
// by this one measure, taken on the picture as drawn.

#include "engine/render/Camera.h"
#include "game/ui/ScreenAnchor.h"

#include <vector>

namespace forcerun {

class GateTextsOnScreen {
public:
    /// Screen pixels between `box` and the nearest readable part of a gate not yet used; 0 when
    /// they meet, infinity when no gate is in the scene or in front of the camera. The parts are
    /// projected once a frame, however many ask: gates change only between frames (their
    /// reports come from the physics step) and the camera moves after the in-play updates.
    float ClearanceTo(const engine::Camera& camera, const ScreenBox& box);
    /// The camera's view this frame, as the boxes were taken in.
    const engine::Camera::Projection& ViewOf(const engine::Camera& camera);

private:
    void Measure(const engine::Camera& camera);

    int m_MeasuredFrame = -1;
    const engine::Camera* m_Camera = nullptr;
    engine::Camera::Projection m_View;
    std::vector<ScreenBox> m_Boxes;
};

}  // namespace forcerun

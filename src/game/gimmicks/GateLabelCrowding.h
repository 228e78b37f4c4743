#pragma once
// Gates stand close together on the later stages, so from the camera a farther gate's labels can
// sit over a nearer gate's, and the player reads "Lv Lv+1+1". Each frame, from the nearest gate
// still ahead outwards, a gate whose labels (or hint) would meet the labels or hint of a nearer
// one shown on screen is hidden until that one is passed; the nearest gate's always show.

#include "engine/core/Component.h"
#include "engine/render/Camera.h"

#include <vector>

namespace forcerun {

class GimmickManager;

class GateLabelCrowding : public engine::Component {
public:
    void VisitFields(engine::FieldVisitor& v) override;

    /// Hides and shows the gates' labels for this view; the late update calls it with the main
    /// camera's.
    void Apply(const GimmickManager& gimmicks, const engine::Camera::Projection& view);

protected:
    void OnLateUpdate() override;

private:
    /// Screen pixels two gates' labels must keep apart, so they never touch edge to edge.
    float m_Margin = 6.0f;

    // A frame's boxes: the nearer gates' labels shown so far, and the gate in hand. Members only
    // so their storage is reused from frame to frame.
    std::vector<engine::Rect> m_Shown;
    std::vector<engine::Rect> m_Gate;
};

}  // namespace forcerun

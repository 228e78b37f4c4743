#pragma once
// A prepared camera view the game switches to at a moment of the stage: one changer for entering
// the goal, one for the finished fight. The switch is a half-second cross-fade.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/camera/CameraParam.h"

#include <memory>

namespace forcerun {

class CameraController;

class GoalViewChanger : public engine::Component {
public:
    /// Seconds the switch to this view takes.
    static constexpr float kCrossFadeDuration = 0.5f;

    /// Cross-fades the camera to this changer's view, following the same target.
    void ChangeView();

    const std::shared_ptr<CameraParam>& GetCameraParam() const { return m_CameraParam; }
    void Setup(std::shared_ptr<CameraParam> cameraParam, CameraController* camera);

    void VisitFields(engine::FieldVisitor& v) override;

private:
    std::shared_ptr<CameraParam> m_CameraParam;
    engine::Ref<CameraController> m_Camera;
};

}  // namespace forcerun

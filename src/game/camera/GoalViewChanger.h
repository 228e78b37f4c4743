#pragma once
// A prepared camera view the game switches to at a moment of the stage: one changer for entering
// the goal, one for the finished fight. The switch is a half-second cross-fade. The changer also
// names who the view is about besides the runner (the boss), for the camera to frame and keep in
// sight.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/camera/CameraParam.h"

#include <memory>
#include <vector>

namespace forcerun {

class CameraController;

class GoalViewChanger : public engine::Component {
public:
    /// Seconds the switch to this view takes.
    static constexpr float kCrossFadeDuration = 0.5f;

    /// Cross-fades the camera to this changer's view, following the same target, with this
    /// changer's subjects kept in sight from now on.
    void ChangeView();

    const std::shared_ptr<CameraParam>& GetCameraParam() const { return m_CameraParam; }
    void Setup(std::shared_ptr<CameraParam> cameraParam, CameraController* camera,
               std::vector<engine::SceneObject*> subjects = {});

    void VisitFields(engine::FieldVisitor& v) override;

private:
    std::shared_ptr<CameraParam> m_CameraParam;
    engine::Ref<CameraController> m_Camera;
    std::vector<engine::Ref<engine::SceneObject>> m_Subjects;
};

}  // namespace forcerun

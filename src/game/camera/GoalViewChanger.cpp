/*
 * Starts a cross-fade to a prepared view on the camera controller, with both the view and the
 * controller supplied by Setup or through the visited fields; the fade itself then runs in the
 * controller.
 */
#include "game/camera/GoalViewChanger.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/camera/CameraController.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(GoalViewChanger)

void GoalViewChanger::VisitFields(engine::FieldVisitor& v) {
    engine::Component::VisitFields(v);
    v("m_CameraParam", m_CameraParam);
    v("m_Camera", m_Camera);
}

void GoalViewChanger::Setup(std::shared_ptr<CameraParam> cameraParam, CameraController* camera) {
    m_CameraParam = std::move(cameraParam);
    m_Camera.Reset(camera);
}

void GoalViewChanger::ChangeView() {
    CameraController* camera = m_Camera.Get();
    if (camera == nullptr) {
        engine::Log::Error("GoalViewChanger '{}' has no m_Camera; the view stays", GetSceneObject().Path());
        return;
    }
    // Returns at once; a call during a running fade replaces it.
    camera->CrossFadeParam(m_CameraParam, kCrossFadeDuration);
}

}  // namespace forcerun

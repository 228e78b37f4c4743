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
    v("m_Subjects", m_Subjects);
}

void GoalViewChanger::Setup(std::shared_ptr<CameraParam> cameraParam, CameraController* camera,
                            std::vector<engine::SceneObject*> subjects) {
    m_CameraParam = std::move(cameraParam);
    m_Camera.Reset(camera);
    m_Subjects.clear();
    for (engine::SceneObject* subject : subjects)
        m_Subjects.emplace_back(subject);
}

void GoalViewChanger::ChangeView() {
    CameraController* camera = m_Camera.Get();
    if (camera == nullptr) {
        engine::Log::Error("GoalViewChanger '{}' has no m_Camera; the view stays", GetSceneObject().Path());
        return;
    }
    std::vector<engine::SceneObject*> subjects;
    for (const auto& subject : m_Subjects)
        subjects.push_back(subject.Get());
    camera->SetSubjects(subjects);
    camera->CrossFadeParam(m_CameraParam, kCrossFadeDuration);
}

}  // namespace forcerun

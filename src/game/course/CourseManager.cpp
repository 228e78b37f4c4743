/*
 * Each public call fetches the generator afresh through Creator(), so a missing reference costs
 * one logged error per call, and the call then does nothing or returns null.
 */
#include "game/course/CourseManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(CourseManager)

CourseCreator* CourseManager::Creator() const {
    CourseCreator* creator = m_CourseCreator.Get();
    if (creator == nullptr)
        engine::Log::Error("CourseManager '{}' has no m_CourseCreator", GetSceneObject().Path());
    return creator;
}

void CourseManager::Init() {
    if (CourseCreator* creator = Creator())
        creator->Init();
}

void CourseManager::CreateCourse(const std::vector<CourseCreateData>& courseDatas) {
    if (CourseCreator* creator = Creator())
        creator->Create(courseDatas);
}

std::shared_ptr<const CourseCreator::CourseDataList> CourseManager::GetCourseData() const {
    if (CourseCreator* creator = Creator())
        return creator->GetCourseData();
    // Null differs from the empty list a wired creator returns before any piece is laid, so
    // callers must test before dereferencing.
    return nullptr;
}

}  // namespace forcerun

/*
 * Readies a scene's stage managers, has the layout turn a stage record into creation lists, and
 * passes those lists on to the managers that lay them. Either Init overload must come before
 * Create, because Create only reads what the layout already holds. Both end in BuildLists, the one
 * place where the layout gets its speed and lookups. Managers are scene references that may be
 * empty, so each use tests the pointer first, and a gap costs only that manager's part, except for
 * the course, without which nothing is laid.
 */
#include "game/stage/StageManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/camera/BackgroundManager.h"
#include "game/camera/StageBackgroundColorChanger.h"
#include "game/camera/StageBackgroundColorParam.h"
#include "game/course/CourseManager.h"
#include "game/gimmicks/GimmickManager.h"
#include "game/gimmicks/ObjectManager.h"
#include "game/player/PlayerParam.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(StageManager)

void StageManager::Init(int stageId) {
    InitManagers();
    const TimeTable::Data* record = nullptr;
    if (TimeTable* table = TimeTable::Instance())
        record = table->GetData(stageId);
    if (record == nullptr) {
        engine::Log::Error(
            "stage {} is not in the time table, or the table is not loaded: only the goal is laid", stageId);
        // Goes straight to BuildLists, since SetTimeTableData would log the missing record a
        // second time.
        BuildLists(nullptr);
        return;
    }
    SetTimeTableData(record);
}

void StageManager::Init(const TimeTable::Data* timeTableData) {
    InitManagers();
    SetTimeTableData(timeTableData);
}

// A missing manager is logged and skipped, so the rest are still readied. The background manager
// has no step here and is first used in Create.
void StageManager::InitManagers() {
    if (CourseManager* course = m_CourseManager.Get())
        course->Init();
    else
        engine::Log::Error("StageManager '{}' has no m_CourseManager: set it in the scene",
                           GetSceneObject().Path());
    if (GimmickManager* gimmicks = m_GimmickManager.Get())
        gimmicks->Init();
    else
        engine::Log::Error("StageManager '{}' has no m_GimmickManager: set it in the scene",
                           GetSceneObject().Path());
    if (ObjectManager* objects = m_ObjectManager.Get())
        objects->Init();
    else
        engine::Log::Error("StageManager '{}' has no m_ObjectManager: set it in the scene",
                           GetSceneObject().Path());

    StageBackgroundColorChanger* colorChanger = m_StageColorChanger.Get();
    // The empty test has to come before front(), which is undefined on an empty list.
    if (colorChanger != nullptr && m_StageColorParam && !m_StageColorParam->BackgroundColors().empty())
        colorChanger->SetColor(m_StageColorParam->BackgroundColors().front());
    else
        engine::Log::Error(
            "StageManager '{}' cannot set the first stage colour: it needs m_StageColorChanger and "
            "m_StageColorParam with at least one colour",
            GetSceneObject().Path());
}

void StageManager::SetTimeTableData(const TimeTable::Data* timeTableData) {
    if (timeTableData == nullptr)
        engine::Log::Error("StageManager: no stage record: only the goal is laid");
    BuildLists(timeTableData);
}

// Speed and lookups are set before Build so that it works with this scene's values. The player
// parameters and managers must therefore be in place before Init; changing them later does not
// rebuild the lists.
void StageManager::BuildLists(const TimeTable::Data* data) {
    m_Layout.SetMoveSpeed(CurrentMoveSpeed());
    GimmickManager* gimmicks = m_GimmickManager.Get();
    ObjectManager* objects = m_ObjectManager.Get();
    // The lambdas hold the plain pointers read above, so managers swapped in by SetManagers are
    // not seen until BuildLists runs again. Without a manager each lookup answers nullptr for
    // every id.
    m_Layout.SetLookups(
        [gimmicks](int id) { return gimmicks != nullptr ? gimmicks->GetGimmickData(id) : nullptr; },
        [objects](int id) { return objects != nullptr ? objects->GetObjectData(id) : nullptr; });
    m_Layout.Build(data);
}

void StageManager::Create() {
    CourseManager* course = m_CourseManager.Get();
    if (course == nullptr) {
        engine::Log::Error("StageManager '{}' has no m_CourseManager: nothing is laid",
                           GetSceneObject().Path());
        return;
    }
    // The course goes first because gates, items and background are all created from its laid
    // pieces.
    course->CreateCourse(m_Layout.CourseCreateDatas());
    // Holding the shared pointer keeps the list alive while the three calls below use it by
    // reference.
    const std::shared_ptr<const CourseCreator::CourseDataList> courseDatas = course->GetCourseData();
    if (!courseDatas)
        return;  // logged by the course manager
    if (GimmickManager* gimmicks = m_GimmickManager.Get())
        gimmicks->Create(m_Layout.GimmickCreateDatas(), *courseDatas);
    if (ObjectManager* objects = m_ObjectManager.Get())
        objects->Create(m_Layout.ObjectCreateDatas(), *courseDatas);
    if (BackgroundManager* background = m_BackgroundManager.Get())
        background->Create(*courseDatas);
}

std::shared_ptr<const CourseCreator::CourseDataList> StageManager::GetCourseData() const {
    if (CourseManager* course = m_CourseManager.Get())
        return course->GetCourseData();
    // One shared empty list serves every call without a course manager, so that case gives an
    // empty list rather than null. With a course manager its own answer is passed on, which Create
    // still tests for null.
    static const auto empty = std::make_shared<const CourseCreator::CourseDataList>();
    return empty;
}

// Only the gates get frame work from here; the items are not updated.
void StageManager::ManagedUpdate() {
    if (GimmickManager* gimmicks = m_GimmickManager.Get())
        gimmicks->ManagedUpdate();
}

void StageManager::Dispose() {
    if (GimmickManager* gimmicks = m_GimmickManager.Get())
        gimmicks->Dispose();
    if (ObjectManager* objects = m_ObjectManager.Get())
        objects->Dispose();
}

float StageManager::CurrentMoveSpeed() const {
    // The class default speed, so a scene without the asset still lays a stage.
    static const PlayerParam defaults;
    return (m_PlayerParam ? *m_PlayerParam : defaults).MoveSpeed();
}

// At a move speed of 8, a duration of 2.5 gives a length of 20.
float StageManager::CalcPlayerMoveLength(float duration) const {
    return CurrentMoveSpeed() * duration;
}

// This and the two methods below add straight to the layout's lists, so an entry has to be added
// before Create to be laid by it.
CourseCreateData& StageManager::AddCourseCreateData(CourseParam::PartsType partsType, float length) {
    return m_Layout.AddCourseCreateData(partsType, length);
}

void StageManager::AddGimmickCreateData(int gimmickId, float gimmickMoveLength, int courseIndex) {
    m_Layout.AddGimmickCreateData(gimmickId, gimmickMoveLength, courseIndex);
}

void StageManager::AddObjectCreateData(int objectId, int laneIndex, float objectMoveLength, int courseIndex) {
    m_Layout.AddObjectCreateData(objectId, laneIndex, objectMoveLength, courseIndex);
}

void StageManager::SetPlayerParam(std::shared_ptr<PlayerParam> param) {
    m_PlayerParam = std::move(param);
}

void StageManager::SetStageColorParam(std::shared_ptr<StageBackgroundColorParam> param) {
    m_StageColorParam = std::move(param);
}

// Replaces all five references at once; a null argument leaves that one empty. The new managers
// are not initialised here, so call this before Init.
void StageManager::SetManagers(CourseManager* course, GimmickManager* gimmicks, ObjectManager* objects,
                               BackgroundManager* background, StageBackgroundColorChanger* colorChanger) {
    m_CourseManager.Reset(course);
    m_GimmickManager.Reset(gimmicks);
    m_ObjectManager.Reset(objects);
    m_BackgroundManager.Reset(background);
    m_StageColorChanger.Reset(colorChanger);
}

// The names are the keys the scene data is matched by, so renaming one cuts it off from existing
// scenes. The layout is not visited, as Init builds it anew.
void StageManager::VisitFields(engine::FieldVisitor& v) {
    SingletonComponent<StageManager>::VisitFields(v);
    v("m_StageColorParam", m_StageColorParam);
    v("m_PlayerParam", m_PlayerParam);
    v("m_CourseManager", m_CourseManager);
    v("m_GimmickManager", m_GimmickManager);
    v("m_ObjectManager", m_ObjectManager);
    v("m_BackgroundManager", m_BackgroundManager);
    v("m_StageColorChanger", m_StageColorChanger);
}

}  // namespace forcerun

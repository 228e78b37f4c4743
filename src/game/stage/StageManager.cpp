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

#include <string_view>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(StageManager)

namespace {

using PartsType = CourseParam::PartsType;

bool IsLayablePiece(int id) {
    return id >= static_cast<int>(PartsType::Straight) && id <= static_cast<int>(PartsType::Cliff);
}

bool IsGateType(int id) {
    return id >= static_cast<int>(GimmickParam::GimmickType::Gate) &&
           id <= static_cast<int>(GimmickParam::GimmickType::Fairy_Poison_GateRevers);
}

bool IsItemType(int id) {
    return id >= static_cast<int>(ObjectParam::ObjectType::RobotGrowItem) &&
           id <= static_cast<int>(ObjectParam::ObjectType::PoisonGrowItem);
}

// Times place things along a piece; a time of 0 or less (or not a number) places nothing sensible.
bool IsPositiveTime(float duration) {
    return duration > 0.0f;
}

// Records the cursor never reached: the scan stops at the first record that is not of the course
// in hand, so a record out of ascending order (or past the last course) takes every later record
// of its array with it. Designers must learn that their data lost entries.
template <class Record>
void WarnUnplaced(int stageId, std::string_view array, const std::vector<Record>& records, std::size_t cursor,
                  std::size_t courseCount) {
    for (std::size_t i = cursor; i < records.size(); ++i) {
        const Record& r = records[i];
        if (r.CourseIndex < 0 || static_cast<std::size_t>(r.CourseIndex) >= courseCount)
            engine::Log::Warning(
                "stage {}: {}[{}] (Id {}) is not placed: its CourseIndex {} is outside the stage's "
                "{} courses",
                stageId, array, i, r.Id, r.CourseIndex, courseCount);
        else if (i == cursor)
            engine::Log::Warning(
                "stage {}: {}[{}] (Id {}) is not placed: its CourseIndex {} comes after a later "
                "course's records; records must be grouped by ascending CourseIndex",
                stageId, array, i, r.Id, r.CourseIndex);
        else
            engine::Log::Warning(
                "stage {}: {}[{}] (Id {}, CourseIndex {}) is not placed: {}[{}] before it stopped "
                "the placement",
                stageId, array, i, r.Id, r.CourseIndex, array, cursor);
    }
}

}  // namespace

void StageManager::Init(int stageId) {
    InitManagers();
    const TimeTable::Data* record = nullptr;
    if (TimeTable* table = TimeTable::Instance())
        record = table->GetData(stageId);
    if (record == nullptr) {
        engine::Log::Error(
            "stage {} is not in the time table, or the table is not loaded: only the goal is laid", stageId);
        BuildLists(nullptr);
        return;
    }
    SetTimeTableData(record);
}

void StageManager::Init(const TimeTable::Data* timeTableData) {
    InitManagers();
    SetTimeTableData(timeTableData);
}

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

void StageManager::BuildLists(const TimeTable::Data* data) {
    m_CourseCreateDatas.clear();
    m_GimmickCreateDatas.clear();
    m_ObjectCreateDatas.clear();
    if (data != nullptr) {
        const int stageId = data->StageId;
        const auto& courses = data->Courses;
        const auto& gimmicks = data->Gimmicks;
        const auto& objects = data->Objects;
        if (courses.empty())
            engine::Log::Error("stage {}: the record has no courses: only the goal is laid", stageId);
        std::size_t g = 0;
        std::size_t o = 0;
        for (std::size_t k = 0; k < courses.size(); ++k) {
            const TimeTable::Course& course = courses[k];
            const auto courseIndex = static_cast<int>(k);
            bool layable = true;
            if (!IsLayablePiece(course.Id)) {
                engine::Log::Error(
                    "stage {}: Courses[{}] has Id {}, which is no piece kind 1 to 4 (Straight, "
                    "LeftCurve, RightCurve, Cliff): the piece is left out",
                    stageId, k, course.Id);
                layable = false;
            } else if (!IsPositiveTime(course.Duration)) {
                engine::Log::Error(
                    "stage {}: Courses[{}] has Duration {}; times must be above 0: the piece is left out",
                    stageId, k, course.Duration);
                layable = false;
            }
            if (!layable) {
                // What stands on a left-out piece has nothing to stand on.
                for (; g < gimmicks.size() && gimmicks[g].CourseIndex == courseIndex; ++g)
                    engine::Log::Error(
                        "stage {}: Gimmicks[{}] (Id {}) is not placed: it stands on the left-out "
                        "Courses[{}]",
                        stageId, g, gimmicks[g].Id, k);
                for (; o < objects.size() && objects[o].CourseIndex == courseIndex; ++o)
                    engine::Log::Error(
                        "stage {}: Objects[{}] (Id {}) is not placed: it stands on the left-out "
                        "Courses[{}]",
                        stageId, o, objects[o].Id, k);
                continue;
            }
            AddCourseCreateData(static_cast<PartsType>(course.Id), CalcPlayerMoveLength(course.Duration));
            // Gates before items: item distances meet the piece as the gates left it.
            for (; g < gimmicks.size() && gimmicks[g].CourseIndex == courseIndex; ++g)
                PlaceGimmick(stageId, g, gimmicks[g]);
            for (; o < objects.size() && objects[o].CourseIndex == courseIndex; ++o)
                PlaceObject(stageId, o, objects[o]);
        }
        WarnUnplaced(stageId, "Gimmicks", gimmicks, g, courses.size());
        WarnUnplaced(stageId, "Objects", objects, o, courses.size());
    }
    AddCourseCreateData(PartsType::Goal, 1.0f);
}

void StageManager::PlaceGimmick(int stageId, std::size_t index, const TimeTable::Gimmick& record) {
    GimmickManager* manager = m_GimmickManager.Get();
    // The lookup logs an id outside the list in its own words; the line after it says which entry.
    const GimmickParam::GimmickData* data = manager != nullptr ? manager->GetGimmickData(record.Id) : nullptr;
    if (!IsGateType(record.Id) || data == nullptr) {
        engine::Log::Error(
            "stage {}: Gimmicks[{}] has Id {}, which is no gate type in GimmickParam: it is not placed",
            stageId, index, record.Id);
        return;
    }
    if (!data->Template().IsSet()) {
        engine::Log::Error("stage {}: Gimmicks[{}] ({}) has no template in GimmickParam: it is not placed",
                           stageId, index,
                           engine::EnumToString(static_cast<GimmickParam::GimmickType>(record.Id)));
        return;
    }
    if (!IsPositiveTime(record.Duration)) {
        engine::Log::Error("stage {}: Gimmicks[{}] has Duration {}; times must be above 0: it is not placed",
                           stageId, index, record.Duration);
        return;
    }
    const float pos = CalcPlayerMoveLength(record.Duration);
    const float end = pos + data->Length();
    const std::size_t current = m_CourseCreateDatas.size() - 1;
    const float length = m_CourseCreateDatas[current].Length();
    const PartsType replaceType = data->CourseReplacePartsType();
    if (replaceType == PartsType::None) {
        if (length < end)
            m_CourseCreateDatas[current].SetLength(end);  // the piece grows until the gate fits
        AddGimmickCreateData(record.Id, pos, static_cast<int>(current));
        return;
    }
    // The gate brings its own piece: the current one ends where it begins, and what was left of it
    // follows the gate's piece.
    const PartsType cutType = m_CourseCreateDatas[current].PartsType();
    if (cutType == PartsType::LeftCurve || cutType == PartsType::RightCurve)
        engine::Log::Warning(
            "stage {}: Gimmicks[{}] brings its own piece into a curve (a curve cannot be cut, so "
            "the course turns once more after the gate)",
            stageId, index);
    m_CourseCreateDatas[current].SetLength(pos);
    AddCourseCreateData(replaceType, data->Length());
    AddGimmickCreateData(record.Id, 0.0f, static_cast<int>(m_CourseCreateDatas.size() - 1));
    if (length - end > 0.0f)
        AddCourseCreateData(cutType, length - end);
}

void StageManager::PlaceObject(int stageId, std::size_t index, const TimeTable::Object& record) {
    ObjectManager* manager = m_ObjectManager.Get();
    const ObjectParam::ObjectData* data = manager != nullptr ? manager->GetObjectData(record.Id) : nullptr;
    if (!IsItemType(record.Id) || data == nullptr) {
        engine::Log::Error(
            "stage {}: Objects[{}] has Id {}, which is no item type in ObjectParam: it is not placed",
            stageId, index, record.Id);
        return;
    }
    if (!data->Template().IsSet()) {
        engine::Log::Error("stage {}: Objects[{}] ({}) has no template in ObjectParam: it is not placed",
                           stageId, index,
                           engine::EnumToString(static_cast<ObjectParam::ObjectType>(record.Id)));
        return;
    }
    if (!IsPositiveTime(record.Duration)) {
        engine::Log::Error("stage {}: Objects[{}] has Duration {}; times must be above 0: it is not placed",
                           stageId, index, record.Duration);
        return;
    }
    const float pos = CalcPlayerMoveLength(record.Duration);
    const float end = pos + data->Length();
    CourseCreateData& piece = m_CourseCreateDatas.back();
    if (piece.Length() < end)
        piece.SetLength(end);
    AddObjectCreateData(record.Id, record.LaneIndex, pos, static_cast<int>(m_CourseCreateDatas.size() - 1));
}

void StageManager::Create() {
    CourseManager* course = m_CourseManager.Get();
    if (course == nullptr) {
        engine::Log::Error("StageManager '{}' has no m_CourseManager: nothing is laid",
                           GetSceneObject().Path());
        return;
    }
    course->CreateCourse(m_CourseCreateDatas);
    const std::shared_ptr<const CourseCreator::CourseDataList> courseDatas = course->GetCourseData();
    if (!courseDatas)
        return;  // logged by the course manager
    if (GimmickManager* gimmicks = m_GimmickManager.Get())
        gimmicks->Create(m_GimmickCreateDatas, *courseDatas);
    if (ObjectManager* objects = m_ObjectManager.Get())
        objects->Create(m_ObjectCreateDatas, *courseDatas);
    if (BackgroundManager* background = m_BackgroundManager.Get())
        background->Create(*courseDatas);
}

std::shared_ptr<const CourseCreator::CourseDataList> StageManager::GetCourseData() const {
    if (CourseManager* course = m_CourseManager.Get())
        return course->GetCourseData();
    static const auto empty = std::make_shared<const CourseCreator::CourseDataList>();
    return empty;
}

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

float StageManager::CalcPlayerMoveLength(float duration) const {
    if (!m_PlayerParam) {
        // The class default speed, so a scene without the asset still lays a stage.
        static const PlayerParam defaults;
        return defaults.MoveSpeed() * duration;
    }
    return m_PlayerParam->MoveSpeed() * duration;
}

CourseCreateData& StageManager::AddCourseCreateData(CourseParam::PartsType partsType, float length) {
    return m_CourseCreateDatas.emplace_back(partsType, length);
}

void StageManager::AddGimmickCreateData(int gimmickId, float gimmickMoveLength, int courseIndex) {
    m_GimmickCreateDatas.emplace_back(gimmickId, gimmickMoveLength, courseIndex);
}

void StageManager::AddObjectCreateData(int objectId, int laneIndex, float objectMoveLength, int courseIndex) {
    m_ObjectCreateDatas.emplace_back(objectId, laneIndex, objectMoveLength, courseIndex);
}

void StageManager::SetPlayerParam(std::shared_ptr<PlayerParam> param) {
    m_PlayerParam = std::move(param);
}

void StageManager::SetStageColorParam(std::shared_ptr<StageBackgroundColorParam> param) {
    m_StageColorParam = std::move(param);
}

void StageManager::SetManagers(CourseManager* course, GimmickManager* gimmicks, ObjectManager* objects,
                               BackgroundManager* background, StageBackgroundColorChanger* colorChanger) {
    m_CourseManager.Reset(course);
    m_GimmickManager.Reset(gimmicks);
    m_ObjectManager.Reset(objects);
    m_BackgroundManager.Reset(background);
    m_StageColorChanger.Reset(colorChanger);
}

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

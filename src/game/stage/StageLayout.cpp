#include "game/stage/StageLayout.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

#include <string_view>
#include <utility>

namespace forcerun {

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

void StageLayout::SetLookups(GimmickLookup gimmicks, ObjectLookup objects) {
    m_GimmickLookup = std::move(gimmicks);
    m_ObjectLookup = std::move(objects);
}

void StageLayout::Build(const TimeTable::Data* data) {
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

void StageLayout::PlaceGimmick(int stageId, std::size_t index, const TimeTable::Gimmick& record) {
    // The lookup logs an id outside the list in its own words; the line after it says which entry.
    const GimmickParam::GimmickData* data = m_GimmickLookup ? m_GimmickLookup(record.Id) : nullptr;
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

void StageLayout::PlaceObject(int stageId, std::size_t index, const TimeTable::Object& record) {
    const ObjectParam::ObjectData* data = m_ObjectLookup ? m_ObjectLookup(record.Id) : nullptr;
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

CourseCreateData& StageLayout::AddCourseCreateData(CourseParam::PartsType partsType, float length) {
    return m_CourseCreateDatas.emplace_back(partsType, length);
}

void StageLayout::AddGimmickCreateData(int gimmickId, float gimmickMoveLength, int courseIndex) {
    m_GimmickCreateDatas.emplace_back(gimmickId, gimmickMoveLength, courseIndex);
}

void StageLayout::AddObjectCreateData(int objectId, int laneIndex, float objectMoveLength, int courseIndex) {
    m_ObjectCreateDatas.emplace_back(objectId, laneIndex, objectMoveLength, courseIndex);
}

}  // namespace forcerun

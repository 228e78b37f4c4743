#include "game/stage/StageLayout.h"

#include "engine/core/Reflection.h"

#include <cmath>
#include <fmt/format.h>

#include <string_view>
#include <utility>

namespace forcerun {

namespace {

using PartsType = CourseParam::PartsType;
using Severity = StageLayout::Finding::Severity;
using engine::LogLevel;

// The three range checks below lean on the order of the enum values: a new kind added outside the
// two named ends is rejected until the range is widened. Build casts a course Id to PartsType only
// after this check.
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

// Times place things along a piece from its start: 0 is the start itself, while a negative time
// or one that is not a number places nothing sensible.
bool IsPlaceableTime(float duration) {
    return std::isfinite(duration) && duration >= 0.0f;
}

}  // namespace

// Needed before Build: an empty lookup makes the placing methods treat each entry as having no
// data, so it is reported as "unknown id" and left out.
void StageLayout::SetLookups(GimmickLookup gimmicks, ObjectLookup objects) {
    m_GimmickLookup = std::move(gimmicks);
    m_ObjectLookup = std::move(objects);
}

void StageLayout::Report(Severity severity, LogLevel logAs, int stageId, std::string array, int index,
                         std::string what, std::string why) {
    if (logAs == LogLevel::Warning)
        engine::Log::Warning("stage {}: {}", stageId, why);
    else if (logAs == LogLevel::Error)
        engine::Log::Error("stage {}: {}", stageId, why);
    // The strings are moved into the finding here, so the logging above has to come first; after
    // this line `why` no longer holds the sentence.
    m_Findings.push_back(Finding{severity, stageId, std::move(array), index, std::move(what), std::move(why)});
}

// Records the cursor never reached: the scan stops at the first record that is not of the course
// in hand, so a record out of ascending order (or past the last course) takes every later record
// of its array with it. Designers must learn that their data lost entries: the stage plays
// without them, so the findings are errors, though the log has always called them warnings.
template <class Record>
void StageLayout::ReportUnplaced(int stageId, const char* array, const std::vector<Record>& records,
                                 std::size_t cursor, std::size_t courseCount) {
    // With three courses and records whose CourseIndex runs 0, 2, 1, course 1 finds index 2 at the
    // cursor and takes nothing, course 2 takes it, and the last record is never matched. The
    // cursor then stays at 2, and reporting starts there.
    for (std::size_t i = cursor; i < records.size(); ++i) {
        const Record& r = records[i];
        std::string why;
        // An index outside the courses is named as the cause wherever it stands. Once that is
        // ruled out, the record at the cursor must belong to a course the walk had already passed,
        // or that course would have taken it; records after it are blamed on the one that blocked
        // them.
        if (r.CourseIndex < 0 || static_cast<std::size_t>(r.CourseIndex) >= courseCount)
            why = fmt::format("{}[{}] (Id {}) is not placed: its CourseIndex {} is outside the stage's {} courses",
                              array, i, r.Id, r.CourseIndex, courseCount);
        else if (i == cursor)
            why = fmt::format(
                "{}[{}] (Id {}) is not placed: its CourseIndex {} comes after a later course's records; "
                "records must be grouped by ascending CourseIndex",
                array, i, r.Id, r.CourseIndex);
        else
            why = fmt::format("{}[{}] (Id {}, CourseIndex {}) is not placed: {}[{}] before it stopped the placement",
                              array, i, r.Id, r.CourseIndex, array, cursor);
        Report(Severity::Error, LogLevel::Warning, stageId, array, static_cast<int>(i), "dropped", std::move(why));
    }
}

void StageLayout::ReportMoved(int stageId, const char* array, std::size_t index, int id, std::size_t coursePiece) {
    // Placing measures from the last piece, so the entry is moved exactly when the last piece is
    // no longer the one its course began with. This holds only if the call comes before the entry
    // adds pieces of its own; a gate that brings its own piece would otherwise report itself.
    const std::size_t current = m_CourseCreateDatas.size() - 1;
    if (current == coursePiece)
        return;
    // Not logged: the game has always laid it so; only the tools point it out.
    Report(Severity::Warning, LogLevel::Off, stageId, array, static_cast<int>(index), "moved",
           fmt::format("{}[{}] (Id {}) is measured from the start of the {} piece a gate of its course "
                       "brought in (piece {} of the course list), not from its course's start",
                       array, index, id, engine::EnumToString(m_CourseCreateDatas[current].PartsType()),
                       current));
}

void StageLayout::ReportGrown(int stageId, const char* array, std::size_t index, int id, float from, float to) {
    // Only straights and cliffs are laid at their length; a curve keeps its own whatever the list
    // says, so growing its entry moves nothing.
    const PartsType type = m_CourseCreateDatas.back().PartsType();
    if (type != PartsType::Straight && type != PartsType::Cliff)
        return;
    Report(Severity::Warning, LogLevel::Off, stageId, array, static_cast<int>(index), "grown",
           fmt::format("{}[{}] (Id {}) stands past the end of its piece, which grows from {:g} to {:g} and "
                       "moves everything after it",
                       array, index, id, from, to));
}

void StageLayout::Build(const TimeTable::Data* data) {
    m_CourseCreateDatas.clear();
    m_GimmickCreateDatas.clear();
    m_ObjectCreateDatas.clear();
    m_GimmickRecords.clear();
    m_ObjectRecords.clear();
    m_Findings.clear();
    if (data != nullptr) {
        const int stageId = data->StageId;
        const auto& courses = data->Courses;
        const auto& gimmicks = data->Gimmicks;
        const auto& objects = data->Objects;
        if (courses.empty())
            Report(Severity::Error, LogLevel::Error, stageId, "", -1, "no courses",
                   "the record has no courses: only the goal is laid");
        std::size_t g = 0;
        std::size_t o = 0;
        for (std::size_t k = 0; k < courses.size(); ++k) {
            const TimeTable::Course& course = courses[k];
            const auto courseIndex = static_cast<int>(k);
            bool layable = true;
            if (!IsLayablePiece(course.Id)) {
                Report(Severity::Error, LogLevel::Error, stageId, "Courses", courseIndex, "unknown id",
                       fmt::format("Courses[{}] has Id {}, which is no piece kind 1 to 4 (Straight, LeftCurve, "
                                   "RightCurve, Cliff): the piece is left out",
                                   k, course.Id));
                layable = false;
            } else if (!IsPlaceableTime(course.Duration)) {
                Report(Severity::Error, LogLevel::Error, stageId, "Courses", courseIndex, "dropped",
                       fmt::format("Courses[{}] has Duration {}; times must be 0 or above: the piece is left out", k,
                                   course.Duration));
                layable = false;
            }
            if (!layable) {
                // What stands on a left-out piece has nothing to stand on.
                for (; g < gimmicks.size() && gimmicks[g].CourseIndex == courseIndex; ++g)
                    Report(Severity::Error, LogLevel::Error, stageId, "Gimmicks", static_cast<int>(g), "dropped",
                           fmt::format("Gimmicks[{}] (Id {}) is not placed: it stands on the left-out Courses[{}]",
                                       g, gimmicks[g].Id, k));
                for (; o < objects.size() && objects[o].CourseIndex == courseIndex; ++o)
                    Report(Severity::Error, LogLevel::Error, stageId, "Objects", static_cast<int>(o), "dropped",
                           fmt::format("Objects[{}] (Id {}) is not placed: it stands on the left-out Courses[{}]",
                                       o, objects[o].Id, k));
                continue;
            }
            AddCourseCreateData(static_cast<PartsType>(course.Id), CalcPlayerMoveLength(course.Duration));
            const std::size_t coursePiece = m_CourseCreateDatas.size() - 1;
            // Gates before items: item distances meet the piece as the gates left it.
            for (; g < gimmicks.size() && gimmicks[g].CourseIndex == courseIndex; ++g)
                PlaceGimmick(stageId, g, gimmicks[g], coursePiece);
            for (; o < objects.size() && objects[o].CourseIndex == courseIndex; ++o)
                PlaceObject(stageId, o, objects[o], coursePiece);
        }
        ReportUnplaced(stageId, "Gimmicks", gimmicks, g, courses.size());
        ReportUnplaced(stageId, "Objects", objects, o, courses.size());
    }
    AddCourseCreateData(PartsType::Goal, 1.0f);
}

void StageLayout::PlaceGimmick(int stageId, std::size_t index, const TimeTable::Gimmick& record,
                               std::size_t coursePiece) {
    const int at = static_cast<int>(index);
    // The lookup logs an id outside the list in its own words; the line after it says which entry.
    const GimmickParam::GimmickData* data = m_GimmickLookup ? m_GimmickLookup(record.Id) : nullptr;
    if (!IsGateType(record.Id) || data == nullptr) {
        Report(Severity::Error, LogLevel::Error, stageId, "Gimmicks", at, "unknown id",
               fmt::format("Gimmicks[{}] has Id {}, which is no gate type in GimmickParam: it is not placed", index,
                           record.Id));
        return;
    }
    if (!data->Template().IsSet()) {
        Report(Severity::Error, LogLevel::Error, stageId, "Gimmicks", at, "dropped",
               fmt::format("Gimmicks[{}] ({}) has no template in GimmickParam: it is not placed", index,
                           engine::EnumToString(static_cast<GimmickParam::GimmickType>(record.Id))));
        return;
    }
    if (!IsPlaceableTime(record.Duration)) {
        Report(Severity::Error, LogLevel::Error, stageId, "Gimmicks", at, "dropped",
               fmt::format("Gimmicks[{}] has Duration {}; times must be 0 or above: it is not placed", index,
                           record.Duration));
        return;
    }
    ReportMoved(stageId, "Gimmicks", index, record.Id, coursePiece);
    const float pos = CalcPlayerMoveLength(record.Duration);
    const float end = pos + data->Length();
    const std::size_t current = m_CourseCreateDatas.size() - 1;
    const float length = m_CourseCreateDatas[current].Length();
    const PartsType replaceType = data->CourseReplacePartsType();
    if (replaceType == PartsType::None) {
        if (length < end) {
            // The piece grows until the gate fits.
            ReportGrown(stageId, "Gimmicks", index, record.Id, length, end);
            m_CourseCreateDatas[current].SetLength(end);
        }
        AddGimmickCreateData(record.Id, pos, static_cast<int>(current));
        m_GimmickRecords.back() = at;
        return;
    }
    // The gate brings its own piece: the current one ends where it begins, and what was left of it
    // follows the gate's piece.
    const PartsType cutType = m_CourseCreateDatas[current].PartsType();
    if (cutType == PartsType::LeftCurve || cutType == PartsType::RightCurve)
        Report(Severity::Warning, LogLevel::Warning, stageId, "Gimmicks", at, "moved",
               fmt::format("Gimmicks[{}] brings its own piece into a curve (a curve cannot be cut, so the course "
                           "turns once more after the gate)",
                           index));
    m_CourseCreateDatas[current].SetLength(pos);
    AddCourseCreateData(replaceType, data->Length());
    AddGimmickCreateData(record.Id, 0.0f, static_cast<int>(m_CourseCreateDatas.size() - 1));
    m_GimmickRecords.back() = at;
    if (length - end > 0.0f)
        AddCourseCreateData(cutType, length - end);
}

void StageLayout::PlaceObject(int stageId, std::size_t index, const TimeTable::Object& record,
                              std::size_t coursePiece) {
    const int at = static_cast<int>(index);
    const ObjectParam::ObjectData* data = m_ObjectLookup ? m_ObjectLookup(record.Id) : nullptr;
    if (!IsItemType(record.Id) || data == nullptr) {
        Report(Severity::Error, LogLevel::Error, stageId, "Objects", at, "unknown id",
               fmt::format("Objects[{}] has Id {}, which is no item type in ObjectParam: it is not placed", index,
                           record.Id));
        return;
    }
    if (!data->Template().IsSet()) {
        Report(Severity::Error, LogLevel::Error, stageId, "Objects", at, "dropped",
               fmt::format("Objects[{}] ({}) has no template in ObjectParam: it is not placed", index,
                           engine::EnumToString(static_cast<ObjectParam::ObjectType>(record.Id))));
        return;
    }
    if (!IsPlaceableTime(record.Duration)) {
        Report(Severity::Error, LogLevel::Error, stageId, "Objects", at, "dropped",
               fmt::format("Objects[{}] has Duration {}; times must be 0 or above: it is not placed", index,
                           record.Duration));
        return;
    }
    ReportMoved(stageId, "Objects", index, record.Id, coursePiece);
    const float pos = CalcPlayerMoveLength(record.Duration);
    const float end = pos + data->Length();
    CourseCreateData& piece = m_CourseCreateDatas.back();
    if (piece.Length() < end) {
        ReportGrown(stageId, "Objects", index, record.Id, piece.Length(), end);
        piece.SetLength(end);
    }
    AddObjectCreateData(record.Id, record.LaneIndex, pos, static_cast<int>(m_CourseCreateDatas.size() - 1));
    m_ObjectRecords.back() = at;
}

// The returned reference is good only until the next piece is added, which may move the vector's
// storage.
CourseCreateData& StageLayout::AddCourseCreateData(CourseParam::PartsType partsType, float length) {
    return m_CourseCreateDatas.emplace_back(partsType, length);
}

// Pushes to both vectors so that one index serves for an entry and its record; adding to only one
// would shift the pairing for everything after it. AddObjectCreateData keeps the same rule for
// items.
void StageLayout::AddGimmickCreateData(int gimmickId, float gimmickMoveLength, int courseIndex) {
    m_GimmickCreateDatas.emplace_back(gimmickId, gimmickMoveLength, courseIndex);
    m_GimmickRecords.push_back(-1);
}

void StageLayout::AddObjectCreateData(int objectId, int laneIndex, float objectMoveLength, int courseIndex) {
    m_ObjectCreateDatas.emplace_back(objectId, laneIndex, objectMoveLength, courseIndex);
    m_ObjectRecords.push_back(-1);
}

}  // namespace forcerun

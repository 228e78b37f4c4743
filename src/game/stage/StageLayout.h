#pragma once
// The stage's layout from one time-table record: running times become distances at the base move
// speed, and the record's courses, gates and items become three creation lists (pieces in running
// order, gates and items by piece and distance). A plain class, so the stage assembly and tools
// that need the layout without a scene (the stage solver) share one set of rules.

#include "data/TimeTable.h"
#include "engine/core/Log.h"
#include "game/course/CourseCreateData.h"
#include "game/gimmicks/GimmickCreateData.h"
#include "game/gimmicks/GimmickParam.h"
#include "game/gimmicks/ObjectCreateData.h"
#include "game/gimmicks/ObjectParam.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace forcerun {

class StageLayout {
public:
    /// A gate's or item's designer entry by its time-table id; nullptr when there is none.
    using GimmickLookup = std::function<const GimmickParam::GimmickData*(int id)>;
    using ObjectLookup = std::function<const ObjectParam::ObjectData*(int id)>;

    /// Something the build did to a record's entry other than lay it as written: what the
    /// designer tools report. Entries left out are errors (the stage plays without them); an
    /// entry measured from another piece than its course's first, and a piece grown to hold
    /// an entry, are warnings (the stage plays, but not where the times say).
    struct Finding {
        enum class Severity { Warning, Error };
        Severity severity = Severity::Error;
        int stageId = 0;
        std::string array;  // "Courses", "Gimmicks" or "Objects"; empty for the record itself
        int index = -1;     // the entry in `array`; -1 for the record itself
        std::string what;   // the kind: "dropped", "unknown id", "no courses", "moved", "grown"
        std::string why;    // the sentence, as the log has it after "stage N: "
    };

    void SetMoveSpeed(float moveSpeed) { m_MoveSpeed = moveSpeed; }
    float MoveSpeed() const { return m_MoveSpeed; }
    void SetLookups(GimmickLookup gimmicks, ObjectLookup objects);

    /// Builds the three lists from `data`. Entries that cannot be placed are left out, each with
    /// a line in the log naming the stage and the entry and a finding; the rest is laid. No
    /// record (nullptr) lays the goal alone.
    void Build(const TimeTable::Data* data);

    /// Running time as course length at the base move speed.
    float CalcPlayerMoveLength(float duration) const { return m_MoveSpeed * duration; }
    CourseCreateData& AddCourseCreateData(CourseParam::PartsType partsType, float length);
    void AddGimmickCreateData(int gimmickId, float gimmickMoveLength, int courseIndex);
    void AddObjectCreateData(int objectId, int laneIndex, float objectMoveLength, int courseIndex);

    const std::vector<CourseCreateData>& CourseCreateDatas() const { return m_CourseCreateDatas; }
    const std::vector<GimmickCreateData>& GimmickCreateDatas() const { return m_GimmickCreateDatas; }
    const std::vector<ObjectCreateData>& ObjectCreateDatas() const { return m_ObjectCreateDatas; }
    /// For each gate and item creation entry, the index of its record in the stage's Gimmicks
    /// or Objects; -1 for an entry added by hand.
    const std::vector<int>& GimmickRecordIndices() const { return m_GimmickRecords; }
    const std::vector<int>& ObjectRecordIndices() const { return m_ObjectRecords; }
    /// What the last Build left out, moved or grew, in the order it was met.
    const std::vector<Finding>& Findings() const { return m_Findings; }

private:
    void PlaceGimmick(int stageId, std::size_t index, const TimeTable::Gimmick& record, std::size_t coursePiece);
    void PlaceObject(int stageId, std::size_t index, const TimeTable::Object& record, std::size_t coursePiece);
    /// Keeps a finding and writes it to the log at `logAs` (Off: not logged), as "stage N: why".
    void Report(Finding::Severity severity, engine::LogLevel logAs, int stageId, std::string array, int index,
                std::string what, std::string why);
    /// A moved finding when the entry is measured from a later piece than its course's first.
    void ReportMoved(int stageId, const char* array, std::size_t index, int id, std::size_t coursePiece);
    template <class Record>
    void ReportUnplaced(int stageId, const char* array, const std::vector<Record>& records, std::size_t cursor,
                        std::size_t courseCount);
    void ReportGrown(int stageId, const char* array, std::size_t index, int id, float from, float to);

    float m_MoveSpeed = 10.0f;
    GimmickLookup m_GimmickLookup;
    ObjectLookup m_ObjectLookup;
    std::vector<CourseCreateData> m_CourseCreateDatas;
    std::vector<GimmickCreateData> m_GimmickCreateDatas;
    std::vector<ObjectCreateData> m_ObjectCreateDatas;
    std::vector<int> m_GimmickRecords;
    std::vector<int> m_ObjectRecords;
    std::vector<Finding> m_Findings;
};

}  // namespace forcerun

#pragma once
// The stage's layout from one time-table record: running times become distances at the base move
// speed, and the record's courses, gates and items become three creation lists (pieces in running
// order, gates and items by piece and distance). A plain class, so the stage assembly and tools
// that need the layout without a scene (the stage solver) share one set of rules.

#include "data/TimeTable.h"
#include "game/course/CourseCreateData.h"
#include "game/gimmicks/GimmickCreateData.h"
#include "game/gimmicks/GimmickParam.h"
#include "game/gimmicks/ObjectCreateData.h"
#include "game/gimmicks/ObjectParam.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace forcerun {

class StageLayout {
public:
    /// A gate's or item's designer entry by its time-table id; nullptr when there is none.
    using GimmickLookup = std::function<const GimmickParam::GimmickData*(int id)>;
    using ObjectLookup = std::function<const ObjectParam::ObjectData*(int id)>;

    void SetMoveSpeed(float moveSpeed) { m_MoveSpeed = moveSpeed; }
    float MoveSpeed() const { return m_MoveSpeed; }
    void SetLookups(GimmickLookup gimmicks, ObjectLookup objects);

    /// Builds the three lists from `data`. Entries that cannot be placed are left out, each with
    /// a line in the log naming the stage and the entry; the rest is laid. No record (nullptr)
    /// lays the goal alone.
    void Build(const TimeTable::Data* data);

    /// Running time as course length at the base move speed.
    float CalcPlayerMoveLength(float duration) const { return m_MoveSpeed * duration; }
    CourseCreateData& AddCourseCreateData(CourseParam::PartsType partsType, float length);
    void AddGimmickCreateData(int gimmickId, float gimmickMoveLength, int courseIndex);
    void AddObjectCreateData(int objectId, int laneIndex, float objectMoveLength, int courseIndex);

    const std::vector<CourseCreateData>& CourseCreateDatas() const { return m_CourseCreateDatas; }
    const std::vector<GimmickCreateData>& GimmickCreateDatas() const { return m_GimmickCreateDatas; }
    const std::vector<ObjectCreateData>& ObjectCreateDatas() const { return m_ObjectCreateDatas; }

private:
    void PlaceGimmick(int stageId, std::size_t index, const TimeTable::Gimmick& record);
    void PlaceObject(int stageId, std::size_t index, const TimeTable::Object& record);

    float m_MoveSpeed = 10.0f;
    GimmickLookup m_GimmickLookup;
    ObjectLookup m_ObjectLookup;
    std::vector<CourseCreateData> m_CourseCreateDatas;
    std::vector<GimmickCreateData> m_GimmickCreateDatas;
    std::vector<ObjectCreateData> m_ObjectCreateDatas;
};

}  // namespace forcerun

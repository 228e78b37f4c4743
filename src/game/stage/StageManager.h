#pragma once
// Stage assembly: turns one stage record of the time table into a laid stage. The layout
// (StageLayout) turns the record into three creation lists (pieces in running order, and gates
// and items by piece and distance), which the course, gate and item builders and the background
// then lay. During play it forwards the frame
// to the gates, and at the end of the scene it lets gates and items go.

#include "data/TimeTable.h"
#include "engine/core/Ref.h"
#include "foundation/SingletonComponent.h"
#include "game/GameInterfaces.h"
#include "game/course/CourseCreateData.h"
#include "game/course/CourseCreator.h"
#include "game/gimmicks/GimmickCreateData.h"
#include "game/gimmicks/ObjectCreateData.h"
#include "game/stage/StageLayout.h"

#include <memory>
#include <vector>

namespace forcerun {

class BackgroundManager;
class CourseManager;
class GimmickManager;
class ObjectManager;
class PlayerParam;
class StageBackgroundColorChanger;
class StageBackgroundColorParam;

class StageManager : public SingletonComponent<StageManager>, public IDisposable {
public:
    /// Readies the managers, shows the first stage colour at once and builds the lists from the
    /// time table's record of `stageId`.
    void Init(int stageId);
    /// As Init, with a stage record read elsewhere (previews and tools that run without the
    /// time-table service); nullptr lays the goal alone.
    void Init(const TimeTable::Data* timeTableData);
    /// Builds the three lists from `timeTableData`. Entries that cannot be placed are left out,
    /// each with a line in the log naming the stage and the entry; the rest is laid. No record
    /// (nullptr) lays the goal alone.
    void SetTimeTableData(const TimeTable::Data* timeTableData);
    /// Lays the course, then the gates and items on it, then the background.
    void Create();
    /// The laid pieces, shared with the course generator; empty before Create.
    std::shared_ptr<const CourseCreator::CourseDataList> GetCourseData() const;
    /// The gates' frame work; once in the flow's Init and every frame of play.
    void ManagedUpdate();
    /// Lets the gates go, then the items.
    void Dispose() override;

    /// Running time as course length at the base move speed.
    float CalcPlayerMoveLength(float duration) const;
    CourseCreateData& AddCourseCreateData(CourseParam::PartsType partsType, float length);
    void AddGimmickCreateData(int gimmickId, float gimmickMoveLength, int courseIndex);
    void AddObjectCreateData(int objectId, int laneIndex, float objectMoveLength, int courseIndex);

    const std::vector<CourseCreateData>& CourseCreateDatas() const { return m_Layout.CourseCreateDatas(); }
    const std::vector<GimmickCreateData>& GimmickCreateDatas() const { return m_Layout.GimmickCreateDatas(); }
    const std::vector<ObjectCreateData>& ObjectCreateDatas() const { return m_Layout.ObjectCreateDatas(); }

    // Scenes wire these as designer data; code that builds a stage may set them.
    void SetPlayerParam(std::shared_ptr<PlayerParam> param);
    void SetStageColorParam(std::shared_ptr<StageBackgroundColorParam> param);
    void SetManagers(CourseManager* course, GimmickManager* gimmicks, ObjectManager* objects,
                     BackgroundManager* background, StageBackgroundColorChanger* colorChanger);
    GimmickManager* GetGimmickManager() const { return m_GimmickManager.Get(); }
    ObjectManager* GetObjectManager() const { return m_ObjectManager.Get(); }
    CourseManager* GetCourseManager() const { return m_CourseManager.Get(); }

    void VisitFields(engine::FieldVisitor& v) override;

private:
    /// Steps 1 and 2 of Init: the managers readied, the first stage colour shown.
    void InitManagers();
    /// The layout's rules over this scene's gate and item parameters.
    void BuildLists(const TimeTable::Data* timeTableData);
    float CurrentMoveSpeed() const;

    std::shared_ptr<StageBackgroundColorParam> m_StageColorParam;
    std::shared_ptr<PlayerParam> m_PlayerParam;
    engine::Ref<CourseManager> m_CourseManager;
    engine::Ref<GimmickManager> m_GimmickManager;
    engine::Ref<ObjectManager> m_ObjectManager;
    engine::Ref<BackgroundManager> m_BackgroundManager;
    engine::Ref<StageBackgroundColorChanger> m_StageColorChanger;
    StageLayout m_Layout;
};

}  // namespace forcerun

#pragma once
// The player's character in the main game scene. It decides nothing by itself: it owns the pieces
// that do (mover and rotater, force experience, models and animators, the goal fight, the stage
// colour fade) and calls them in a fixed order once a frame. It is what the course reports to:
// gates on entering and leaving, items on pickup, markers with animation states, the goal.
//
// The Player, its ForceExperiencePoint and the character's collision body sit on one scene object,
// so a trigger finds every receiver on the collider's object.

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "foundation/SingletonComponent.h"
#include "game/GameDefine.h"
#include "game/GameInterfaces.h"
#include "game/course/CourseCreator.h"
#include "game/player/PlayerAnimator.h"
#include "game/player/PlayerParam.h"

#include <memory>
#include <vector>

namespace forcerun {

class ForceExperiencePoint;
class PlayerGoalProduction;
class PlayerModelChanger;
class PlayerMover;
class PlayerRotater;
class StageBackgroundColorChanger;
class StageBackgroundColorParam;

class Player : public SingletonComponent<Player>,
               public IAnimatable,
               public IReactivableGimmickHit,
               public IReactivableExit,
               public IReactivableGoalEnter,
               public IItemGetter {
public:
    /// Cross-fade of every animation request, in seconds.
    static constexpr float kAnimationDuration = 0.1f;
    /// Seconds the stage colour takes to follow a change of force or level.
    static constexpr float kStageColorDuration = 0.5f;
    /// The fight is won from this level on.
    static constexpr int kWinLevel = 4;

    /// Sets the character up for a stage: fresh experience (Nomal), the first model, speed 0,
    /// the goal fight ready, idling. Once a stage, before the boss is set up.
    void Init();
    /// One frame: running and steering before the goal, only the goal fight after it.
    void ManagedUpdate();
    /// Drops the subscription Init made.
    void Release();
    /// The course to run along, shared with the course generator.
    void SetCourseData(std::shared_ptr<const CourseCreator::CourseDataList> courseDatas);

    /// Shows the model of `forceType` at `level`, with its power-up effect, and restarts the
    /// "Rebellion" motion on every model.
    void ChangeModel(GameDefine::ForceType forceType, int level);
    void ChangeStageColor(GameDefine::ForceType forceType, int level);
    /// Listener of the force experience's changes of level and force.
    void OnChangedForceLevel(GameDefine::ForceType forceType, int level);

    void SetAnimationState(PlayerAnimator::State state) override;
    /// As SetAnimationState, restarting the state even when it is the current one.
    void SetAnimationForceState(PlayerAnimator::State state);
    void SetAnimationParam(PlayerAnimator::FloatParam key, float value);

    /// The character ran into a gate (`obj`): it is passing one until the exit report. Answers
    /// true every time, after the goal as well.
    bool OnHitGimmick(engine::SceneObject& obj, GimmickParam::GimmickType gimmickType,
                      const GimmickParam::GimmickData* gimmickData) override;
    void OnExitGimmick(engine::SceneObject& obj, GimmickParam::GimmickType gimmickType) override;
    /// A grow item was picked up; the growth itself reaches the force experience directly.
    void OnGetItem(GameDefine::ForceType forceType) override;

    /// Fixes the outcome from the level and starts the goal fight against the boss.
    void OnEnterGoal(engine::SceneObject& endPoint) override;

    /// Raised once, when the goal is entered.
    engine::Event<> OnGoalAction;
    /// Raised when a gate the character ran through was used (its force applied).
    engine::Event<> OnPassGateAction;
    /// A gate reports that the character passed it.
    void OnPassGate() { OnPassGateAction.Invoke(); }
    /// Raised when a blow of the goal fight lands, with where.
    engine::Event<engine::Vec3> OnFightHitAction;
    /// Raised when the character, beaten, starts to fall at the goal, with where it stands.
    engine::Event<engine::Vec3> OnFallAction;

    bool IsPassingGimmick() const { return m_IsPassingGimmick; }
    void SetIsPassingGimmick(bool isPassing) { m_IsPassingGimmick = isPassing; }
    bool IsGoal() const { return m_IsGoal; }
    /// Stores the flag; a change to true raises OnGoalAction.
    void SetIsGoal(bool isGoal);
    /// The level the character had when it entered the goal, which decided the fight; 0 before.
    int GoalLevel() const { return m_GoalLevel; }
    bool IsWin() const { return m_IsWin; }
    void SetIsWin(bool isWin) { m_IsWin = isWin; }
    bool IsLose() const { return m_IsLose; }
    void SetIsLose(bool isLose) { m_IsLose = isLose; }
    bool CanInput() const { return !m_IsWin && !m_IsGoal; }
    float CurrMoveSpeed() const;

    ForceExperiencePoint* Exp() const { return m_Exp.Get(); }
    PlayerMover* Mover() const { return m_Mover.Get(); }
    PlayerGoalProduction* GoalProduction() const { return m_GoalProduction.Get(); }
    PlayerModelChanger* ModelChanger() const { return m_ModelChanger.Get(); }
    const std::vector<engine::Ref<PlayerAnimator>>& Animatables() const { return m_Animatables; }
    const std::shared_ptr<PlayerParam>& GetPlayerParam() const { return m_PlayerParam; }

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    /// Shows the starting model before Init has run, so the character never shows every model
    /// at once (the models gather their renderers on creation, after this component).
    void OnStart() override;
    void OnDestroy() override { Release(); }

private:
    /// Fills the parts the data leaves empty from this object and its children.
    void GatherParts();
    StageBackgroundColorChanger* GetStageColorChanger();

    std::shared_ptr<PlayerParam> m_PlayerParam;
    std::shared_ptr<StageBackgroundColorParam> m_StageColorParam;
    engine::Ref<PlayerMover> m_Mover;
    engine::Ref<PlayerRotater> m_Rotater;
    std::vector<engine::Ref<PlayerAnimator>> m_Animatables;
    engine::Ref<ForceExperiencePoint> m_Exp;
    engine::Ref<PlayerModelChanger> m_ModelChanger;
    engine::Ref<PlayerGoalProduction> m_GoalProduction;
    engine::Ref<StageBackgroundColorChanger> m_StageColorChanger;
    // Runtime state, never copied.
    bool m_IsPassingGimmick = false;
    bool m_IsGoal = false;
    bool m_IsWin = false;
    bool m_IsLose = false;
    // The outcome fixed when the goal was first entered; a later entry plays the same one.
    bool m_GoalOutcome = false;
    int m_GoalLevel = 0;
    bool m_IsSubscribed = false;
    bool m_IsInitialized = false;
    bool m_ReportedNoColorChanger = false;
};

}  // namespace forcerun

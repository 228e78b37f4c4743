#include "game/player/Player.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/boss/Boss.h"
#include "game/camera/StageBackgroundColorChanger.h"
#include "game/camera/StageBackgroundColorParam.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/player/PlayerGoalProduction.h"
#include "game/player/PlayerModelChanger.h"
#include "game/player/PlayerMover.h"
#include "game/player/PlayerRotater.h"
#include "services/EffectManager.h"

ENGINE_REGISTER_COMPONENT_AS(forcerun::Player, "Player")

namespace forcerun {

using GameDefine::ForceType;

// Visits the parameters and the references to parts; the state flags are left out and start from
// their defaults in the class. A reference left empty here can still be filled by GatherParts or
// GetStageColorChanger.
void Player::VisitFields(engine::FieldVisitor& v) {
    SingletonComponent<Player>::VisitFields(v);
    v("m_PlayerParam", m_PlayerParam);
    v("m_StageColorParam", m_StageColorParam);
    v("m_Mover", m_Mover);
    v("m_Rotater", m_Rotater);
    v("m_Animatables", m_Animatables);
    v("m_Exp", m_Exp);
    v("m_ModelChanger", m_ModelChanger);
    v("m_GoalProduction", m_GoalProduction);
    v("m_StageColorChanger", m_StageColorChanger);
}

void Player::OnStart() {
    // Init may run before OnStart; the model it chose from the force experience must then stay.
    if (m_IsInitialized)
        return;
    if (PlayerModelChanger* changer = m_ModelChanger.Get())
        changer->Change(ForceType::Nomal, 0);
}

// A reference that is already set wins over the search, and one that was not found is looked for
// again at the next Init. The force experience and the goal fight must sit on this very object;
// the other parts may also sit on its children.
void Player::GatherParts() {
    engine::SceneObject& self = GetSceneObject();
    if (!m_Exp)
        m_Exp.Reset(self.GetComponent<ForceExperiencePoint>());
    if (!m_Mover)
        m_Mover.Reset(self.GetComponentInChildren<PlayerMover>());
    if (!m_Rotater)
        m_Rotater.Reset(self.GetComponentInChildren<PlayerRotater>());
    if (!m_ModelChanger)
        m_ModelChanger.Reset(self.GetComponentInChildren<PlayerModelChanger>());
    if (!m_GoalProduction)
        m_GoalProduction.Reset(self.GetComponent<PlayerGoalProduction>());
    // The 35 models' animators are too many to list by hand: the changer knows them all.
    if (m_Animatables.empty() && m_ModelChanger) {
        // Needs the model changer found above. A list that already has an entry is not completed
        // from here.
        for (PlayerAnimator* animator : m_ModelChanger->Animatables())
            m_Animatables.emplace_back(animator);
    }
}

void Player::Init() {
    m_IsInitialized = true;
    GatherParts();
    // Found now, while the stage is set up, rather than by a walk of the whole scene in the frame
    // of the first gate (which has enough to do); missing, it is looked for and reported then.
    if (!m_StageColorChanger)
        m_StageColorChanger.Reset(engine::FindFirstObjectOfType<StageBackgroundColorChanger>());
    ForceExperiencePoint* exp = m_Exp.Get();
    if (exp == nullptr) {
        engine::Log::Error("Player '{}' has no ForceExperiencePoint: the character cannot grow",
                           GetSceneObject().Path());
    } else {
        exp->Init();
        if (!m_IsSubscribed) {
            exp->OnChangedLevelAction.Add(this, &Player::OnChangedForceLevel);
            m_IsSubscribed = true;
        }
        ChangeModel(exp->ForceType(), exp->Level());
    }
    if (PlayerMover* mover = m_Mover.Get()) {
        static const PlayerParam defaults;
        const PlayerParam& param = m_PlayerParam ? *m_PlayerParam : defaults;
        mover->Init(param.MoveSpeed(), param.MaxSpeedDuration());
    } else {
        engine::Log::Error("Player '{}' has no m_Mover: the character stands", GetSceneObject().Path());
    }
    if (PlayerRotater* rotater = m_Rotater.Get())
        rotater->Init();
    if (PlayerGoalProduction* production = m_GoalProduction.Get())
        production->Init();
    else
        engine::Log::Error("Player '{}' has no m_GoalProduction: the goal fight cannot play",
                           GetSceneObject().Path());
    SetAnimationState(PlayerAnimator::State::Idle);
}

void Player::Release() {
    // The listener must go before m_Exp is reset, since the reference is the way to reach the
    // event. A later Init finds the experience again and subscribes anew.
    if (ForceExperiencePoint* exp = m_Exp.Get(); exp != nullptr && m_IsSubscribed)
        exp->OnChangedLevelAction.Remove(this, &Player::OnChangedForceLevel);
    m_IsSubscribed = false;
    m_Exp.Reset();
}

void Player::SetCourseData(std::shared_ptr<const CourseCreator::CourseDataList> courseDatas) {
    if (PlayerMover* mover = m_Mover.Get())
        mover->SetCourseData(std::move(courseDatas));
}

float Player::CurrMoveSpeed() const {
    const PlayerMover* mover = m_Mover.Get();
    return mover != nullptr ? mover->CurrSpeed() : 0.0f;
}

void Player::SetIsGoal(bool isGoal) {
    m_IsGoal = isGoal;
    if (isGoal)
        OnGoalAction.Invoke();
}

void Player::ManagedUpdate() {
    if (m_IsLose)
        return;
    if (m_IsGoal) {
        // From the goal on, the fight alone moves and animates the character.
        PlayerGoalProduction* production = m_GoalProduction.Get();
        if (production == nullptr)
            return;
        production->ManagedUpdate();
        // A loss ends all updates through the check at the top, while after a win the fight keeps
        // being updated each frame.
        if (production->IsEnd()) {
            m_IsWin = production->IsWin();
            m_IsLose = !production->IsWin();
        }
        return;
    }
    PlayerMover* mover = m_Mover.Get();
    if (mover == nullptr)
        return;
    // Has to come first: the speeds and positions read below are the ones this step leaves behind.
    mover->Move();
    if (mover->CurrSpeed() > 0.0f) {
        // The animators filter repeats, so an unchanged speed costs nothing here.
        SetAnimationParam(PlayerAnimator::FloatParam::Speed, mover->CurrSpeed() / 10.0f);
        // Run is requested just on the frame the speed leaves zero: from 0 to 3 asks for it, from
        // 3 to 5 does not. Animation states set by others while running are thus not overwritten
        // every frame.
        if (mover->PrevSpeed() <= 0.0f)
            SetAnimationState(PlayerAnimator::State::Run);
    }
    if (PlayerRotater* rotater = m_Rotater.Get())
        rotater->Rotation(mover->CurrPosition(), mover->PrevPosition());
}

void Player::ChangeModel(ForceType forceType, int level) {
    // Levels count from 1 and the changer's index from 0: level 3 shows index 2.
    if (PlayerModelChanger* changer = m_ModelChanger.Get())
        changer->Change(forceType, level - 1);
    if (forceType != ForceType::Nomal) {
        // This grouping differs from the signs in ForceExperiencePoint, where Fire counts with
        // Fairy and Robot.
        const bool monster =
            forceType == ForceType::Fire || forceType == ForceType::Poison || forceType == ForceType::Monster;
        if (EffectManager* effects = EffectManager::Instance()) {
            effects->PlayEffect(
                monster ? EffectParam::EffectType::MonsterPowerUp : EffectParam::EffectType::RobotPowerUp,
                GetTransform().Position(), &GetSceneObject());
        }
    }
    // Every change, the first included, restarts "Rebellion"; the controller leaves it by itself.
    SetAnimationForceState(PlayerAnimator::State::Rebellion);
}

StageBackgroundColorChanger* Player::GetStageColorChanger() {
    // A changer found in the scene is kept for later calls; while there is none, each call
    // searches again but the warning is logged once.
    if (!m_StageColorChanger)
        m_StageColorChanger.Reset(engine::FindFirstObjectOfType<StageBackgroundColorChanger>());
    if (!m_StageColorChanger && !m_ReportedNoColorChanger) {
        engine::Log::Warning(
            "Player '{}' has no m_StageColorChanger and the scene none: the stage keeps its colour",
            GetSceneObject().Path());
        m_ReportedNoColorChanger = true;
    }
    return m_StageColorChanger.Get();
}

void Player::ChangeStageColor(ForceType forceType, int level) {
    StageBackgroundColorChanger* changer = GetStageColorChanger();
    if (changer == nullptr)
        return;
    // The flag is shared with GetStageColorChanger, so once either warning is out the other stays
    // silent.
    if (!m_StageColorParam) {
        if (!m_ReportedNoColorChanger)
            engine::Log::Warning("Player '{}' has no m_StageColorParam: the stage keeps its colour",
                                 GetSceneObject().Path());
        m_ReportedNoColorChanger = true;
        return;
    }
    // The level goes in counted from 1, unlike the index passed on in ChangeModel.
    changer->SetColor(m_StageColorParam->GetBackgroundColor(forceType, level), kStageColorDuration);
}

void Player::OnChangedForceLevel(ForceType forceType, int level) {
    ChangeModel(forceType, level);
    ChangeStageColor(forceType, level);
}

void Player::SetAnimationState(PlayerAnimator::State state) {
    // The request goes to every listed animator, not just the visible model's, so a model shown
    // later has received it too. Empty references are skipped.
    for (const auto& ref : m_Animatables) {
        if (PlayerAnimator* animator = ref.Get())
            animator->SetState(state, kAnimationDuration);
    }
}

void Player::SetAnimationForceState(PlayerAnimator::State state) {
    for (const auto& ref : m_Animatables) {
        if (PlayerAnimator* animator = ref.Get())
            animator->SetForceState(state, kAnimationDuration);
    }
}

void Player::SetAnimationParam(PlayerAnimator::FloatParam key, float value) {
    for (const auto& ref : m_Animatables) {
        if (PlayerAnimator* animator = ref.Get())
            animator->SetFloat(key, value);
    }
}

bool Player::OnHitGimmick(engine::SceneObject& /*obj*/, GimmickParam::GimmickType /*gimmickType*/,
                          const GimmickParam::GimmickData* /*gimmickData*/) {
    // Every gate is answered alike, after the goal too: the flag says where the body is, and
    // the fight's outcome, fixed at the goal, is not the player's to guard here.
    m_IsPassingGimmick = true;
    return true;
}

void Player::OnExitGimmick(engine::SceneObject& /*obj*/, GimmickParam::GimmickType /*gimmickType*/) {
    // Cleared even after the goal, so a gate entered before it can still be left.
    m_IsPassingGimmick = false;
}

void Player::OnGetItem(ForceType /*forceType*/) {
}

void Player::OnEnterGoal(engine::SceneObject& /*endPoint*/) {
    const bool first = !m_IsGoal;
    if (first) {
        const ForceExperiencePoint* exp = m_Exp.Get();
        m_GoalLevel = exp != nullptr ? exp->Level() : 0;
        m_GoalOutcome = m_GoalLevel >= kWinLevel;
        SetIsGoal(true);
    } else {
        // The goal trigger reports every entry; the outcome stays the one fixed at the first.
        engine::Log::Info("Player '{}': goal entered again; the outcome stays", GetSceneObject().Path());
    }
    if (PlayerMover* mover = m_Mover.Get())
        mover->SetAcceleration(false);
    Boss* boss = Boss::Instance();
    if (PlayerGoalProduction* production = m_GoalProduction.Get()) {
        production->SetWin(m_GoalOutcome);
        production->SetTargetEnemy(boss != nullptr ? &boss->GetSceneObject() : nullptr);
    }
    if (boss != nullptr)
        boss->SetTargetEnemy(&GetSceneObject());
    else if (first)
        engine::Log::Error("Player '{}': no boss waits at the goal", GetSceneObject().Path());
}

}  // namespace forcerun

#include "game/boss/Boss.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/course/CoursePieces.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/player/GoalFightSteps.h"
#include "game/player/Player.h"
#include "game/player/PlayerModelGroup.h"
#include "services/EffectManager.h"

ENGINE_REGISTER_COMPONENT_AS(forcerun::Boss, "Boss")

namespace forcerun {

void Boss::VisitFields(engine::FieldVisitor& v) {
    SingletonComponent<Boss>::VisitFields(v);
    v("m_PlayerParam", m_PlayerParam);
    v("m_GoalFightParam", m_GoalFightParam);
    v("m_ModelGroups", m_ModelGroups);
    v("m_IsWin", m_IsWin);
    v("m_ForceType", m_ForceType);
    v("m_GoalDistance", m_GoalDistance);
}

// Init may run before OnStart; the look it chose must then stand. The bounds test is repeated here
// so that a boss whose groups are not filled in yet passes quietly instead of logging
// ChangeModel's error.
void Boss::OnStart() {
    if (m_IsInitialized)
        return;
    const auto type = static_cast<std::size_t>(m_ForceType);
    if (type < m_ModelGroups.size() && m_ModelGroups[type])
        ChangeModel(m_ForceType);
}

// Nothing here reads the player's present level: m_IsWin and m_ForceType keep their values until
// the next change is reported.
void Boss::Init() {
    m_IsInitialized = true;
    ChangeModel(m_ForceType);
    Dispose();  // a second Init follows the player once, not twice
    Player* player = Player::Instance();
    ForceExperiencePoint* exp = player != nullptr ? player->Exp() : nullptr;
    if (exp != nullptr) {
        exp->OnChangedLevelAction.Add(this, &Boss::OnChangedPlayerLevel);
        m_SubscribedExp.Reset(exp);
    } else {
        engine::Log::Error("Boss '{}': no player to follow; its look and win flag stay as they are",
                           GetSceneObject().Path());
    }
    SetMotionParam(PlayerAnimator::FloatParam::Speed, 1.0f);
    InitState();
    m_StateManager.SetCurrState(static_cast<int>(State::Idle));
    PlaceAtGoal();
}

void Boss::PlaceAtGoal() {
    if (m_GoalDistance < 0.0f)
        return;
    const CourseGoal* goal = engine::FindFirstObjectOfType<CourseGoal>();
    if (goal == nullptr) {
        engine::Log::Warning("Boss '{}': no goal is laid; the boss stays where the scene put it",
                             GetSceneObject().Path());
        return;
    }
    // Goal rotation sets both direction and facing: with the goal at z 100, its forward along +z
    // and a distance of 5, the boss stands at z 105, turned half round.
    const engine::Transform& g = goal->GetTransform();
    GetTransform().SetPositionAndRotation(
        g.Position() + g.Forward() * m_GoalDistance,
        g.Rotation() * engine::math::AngleAxisDegrees(180.0f, engine::math::Up));
}

// Called from Init and OnDestroy, and harmless to repeat: once the reference is reset, or when the
// experience object is already gone, there is no listener to remove.
void Boss::Dispose() {
    if (ForceExperiencePoint* exp = m_SubscribedExp.Get())
        exp->OnChangedLevelAction.Remove(this, &Boss::OnChangedPlayerLevel);
    m_SubscribedExp.Reset();
}

// Clearing first lets Init run again without registering handlers twice. None gets no handler; Win
// and Lose return it once they are finished.
void Boss::InitState() {
    m_StateManager.ClearStates();
    m_StateManager.AddState(static_cast<int>(State::Idle), [this] { return IdleState(); });
    m_StateManager.AddState(static_cast<int>(State::Approach), [this] { return ApproachState(); });
    m_StateManager.AddState(static_cast<int>(State::Attack), [this] { return AttackState(); });
    m_StateManager.AddState(static_cast<int>(State::Recoil), [this] { return RecoilState(); });
    m_StateManager.AddState(static_cast<int>(State::Attack2), [this] { return Attack2State(); });
    m_StateManager.AddState(static_cast<int>(State::Win), [this] { return WinState(); });
    m_StateManager.AddState(static_cast<int>(State::Lose), [this] { return LoseState(); });
}

void Boss::ManagedUpdate() {
    m_StateManager.Update();
}

void Boss::SetTargetEnemy(engine::SceneObject* target) {
    m_TargetTransform.Reset(target);
}

void Boss::ChangeModel(GameDefine::ForceType forceType) {
    // The force's enum number is the index into m_ModelGroups, so the order of that list must
    // match the enum. A negative number would turn into a huge index and fail the same bounds
    // test.
    const auto type = static_cast<std::size_t>(forceType);
    if (type >= m_ModelGroups.size() || !m_ModelGroups[type]) {
        // Hiding every group would leave an invisible boss at the goal.
        engine::Log::Error("Boss '{}' has no model group for ForceType {}; the model shown stays",
                           GetSceneObject().Path(), engine::EnumToString(forceType));
        return;
    }
    for (std::size_t i = 0; i < m_ModelGroups.size(); ++i) {
        PlayerModelGroup* group = m_ModelGroups[i].Get();
        if (group == nullptr)
            continue;
        if (i == type)
            group->Visible(0);
        else
            group->Invisible();
    }
}

// The motion goes to every group, hidden ones included, not just to the one ChangeModel last
// showed.
void Boss::SetMotion(PlayerAnimator::State state, float duration) {
    for (const auto& ref : m_ModelGroups) {
        if (PlayerModelGroup* group = ref.Get())
            group->SetMotion(state, duration);
    }
}

void Boss::SetMotionParam(PlayerAnimator::FloatParam param, float value) {
    for (const auto& ref : m_ModelGroups) {
        if (PlayerModelGroup* group = ref.Get())
            group->SetParam(param, value);
    }
}

void Boss::OnChangedPlayerLevel(GameDefine::ForceType forceType, int level) {
    // Level 3 still gives the boss the win; level 4 gives it to the player.
    const bool isWin = level < kLoseLevel;
    if (!m_TargetTransform) {
        m_IsWin = isWin;
    } else if (isWin != m_IsWin) {
        // The outcome was fixed when the character entered the goal; a change now would let both
        // sides win, or both lose.
        engine::Log::Warning(
            "Boss '{}': the player's level changed to {} during the goal fight; the outcome stays",
            GetSceneObject().Path(), level);
    }
    // The look follows the player's force even during the fight; only the outcome is held back
    // above.
    switch (forceType) {
        case GameDefine::ForceType::Fire:
            m_ForceType = GameDefine::ForceType::Dark;
            break;
        case GameDefine::ForceType::Dark:
            m_ForceType = GameDefine::ForceType::Fire;
            break;
        case GameDefine::ForceType::Fairy:
            m_ForceType = GameDefine::ForceType::Poison;
            break;
        case GameDefine::ForceType::Poison:
            m_ForceType = GameDefine::ForceType::Fairy;
            break;
        default:
            break;  // Nomal, Robot and Monster have no boss of their own: the last one stays
    }
    ChangeModel(m_ForceType);
}

const GoalFightParam& Boss::FightParam() const {
    static const GoalFightParam defaults;
    return m_GoalFightParam ? *m_GoalFightParam : defaults;
}

// Without assigned parameters the speed comes from a default-built PlayerParam, made once on the
// first call.
float Boss::MoveSpeed() const {
    static const PlayerParam defaults;
    return (m_PlayerParam ? *m_PlayerParam : defaults).MoveSpeed();
}

int Boss::IdleState() {
    // IsChangedState marks the first update in a state, so the motion is started once and not
    // restarted every frame. A target that is already set moves the boss on in this same update.
    if (m_StateManager.IsChangedState())
        SetMotion(PlayerAnimator::State::Idle, kMotionDuration);
    // Without a target the boss idles for ever.
    return static_cast<int>(m_TargetTransform ? State::Approach : State::Idle);
}

int Boss::ApproachState() {
    if (m_StateManager.IsChangedState())
        SetMotion(PlayerAnimator::State::Run, kMotionDuration);
    engine::SceneObject* target = m_TargetTransform.Get();
    if (target == nullptr)
        return static_cast<int>(State::Idle);  // the character is gone: back to waiting
    // RunAt moves the boss and reports when it is within 3 units. The count is 0 on the first
    // approach, which leads to Attack; Kick raises it to 1, so the approach after the recoil leads
    // to Attack2.
    if (GoalFightSteps::RunAt(GetTransform(), target->GetTransform().Position(), MoveSpeed(), kAttackRange))
        return static_cast<int>(m_AttackCount == 0 ? State::Attack : State::Attack2);
    return static_cast<int>(State::Approach);
}

bool Boss::Kick() {
    if (m_StateManager.IsChangedState()) {
        ++m_AttackCount;
        SetMotion(PlayerAnimator::State::Kick, kMotionDuration);
        m_ElpasedTime = 0.0f;
        return false;
    }
    m_ElpasedTime += engine::Time::DeltaTime();
    if (m_ElpasedTime < kAttackDuration)
        return false;
    // A beaten boss's last kick comes too late: the character's blow has already felled it.
    if (m_AttackCount == 1 || m_IsWin)
        LandKick();
    return true;
}

void Boss::LandKick() {
    // The blow shows where it lands, on the character, as the character's own kicks show theirs.
    const engine::SceneObject* target = m_TargetTransform.Get();
    if (target == nullptr)
        return;
    const GoalFightParam& fight = FightParam();
    const engine::Vec3 position = target->GetTransform().Position() + engine::math::Up * fight.BossHitHeight();
    OnHitAction.Invoke(position);
    if (EffectManager* effects = EffectManager::Instance())
        effects->PlayEffect(fight.BossHitEffect(), position, &effects->GetSceneObject());
}

int Boss::AttackState() {
    return static_cast<int>(Kick() ? State::Recoil : State::Attack);
}

int Boss::Attack2State() {
    if (!Kick())
        return static_cast<int>(State::Attack2);
    return static_cast<int>(m_IsWin ? State::Win : State::Lose);
}

// No motion is started here, so the boss backs away in whatever the kick left playing. It retreats
// at half speed to 6 units, twice the attack range, which gives the second approach room to run.
int Boss::RecoilState() {
    engine::SceneObject* target = m_TargetTransform.Get();
    if (target == nullptr)
        return static_cast<int>(State::Idle);
    if (GoalFightSteps::BackOff(GetTransform(), target->GetTransform().Position(),
                                MoveSpeed() * kRecoilSpeedRate, kRecoilEndDistance))
        return static_cast<int>(State::Approach);
    return static_cast<int>(State::Recoil);
}

int Boss::WinState() {
    if (m_StateManager.IsChangedState()) {
        SetMotion(PlayerAnimator::State::Run, kMotionDuration);
        m_ElpasedTime = 0.0f;
    } else {
        m_ElpasedTime += engine::Time::DeltaTime();
    }
    // The run on stops short of the one it beat rather than running into it.
    GoalFightSteps::RunOnTowards(GetSceneObject(), MoveSpeed() * kWinSpeedRate, m_TargetTransform.Get(),
                                 FightParam().StandOffGap());
    if (m_ElpasedTime < kWinRunDuration)
        return static_cast<int>(State::Win);
    SetMotion(PlayerAnimator::State::Win, kMotionDuration);
    m_IsEnd = true;
    return static_cast<int>(State::None);
}

int Boss::LoseState() {
    if (m_StateManager.IsChangedState()) {
        SetMotion(PlayerAnimator::State::Fall, kMotionDuration);
        OnFallAction.Invoke(GetTransform().Position());
        m_ElpasedTime = 0.0f;
        // Thrown back by the last kick: the fall reads clearly and leaves room for the winner.
        m_KnockBack.Start(GetTransform(), m_TargetTransform.Get());
        return static_cast<int>(State::Lose);
    }
    const float before = m_ElpasedTime;
    m_ElpasedTime += engine::Time::DeltaTime();
    m_KnockBack.Step(GetTransform(), FightParam(), kFallDuration, before, m_ElpasedTime);
    if (m_ElpasedTime < kFallDuration)
        return static_cast<int>(State::Lose);
    m_IsEnd = true;
    return static_cast<int>(State::None);
}

}  // namespace forcerun

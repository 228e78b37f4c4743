#include "game/player/PlayerGoalProduction.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/player/GoalFightSteps.h"
#include "game/player/Player.h"
#include "services/EffectManager.h"

ENGINE_REGISTER_COMPONENT_AS(forcerun::PlayerGoalProduction, "PlayerGoalProduction")

namespace forcerun {

namespace {
// Every motion of the fight cross-fades this long (the player's own fade).
constexpr float kMotionDuration = 0.1f;
}  // namespace

void PlayerGoalProduction::VisitFields(engine::FieldVisitor& v) {
    engine::Component::VisitFields(v);
    v("m_PlayerParam", m_PlayerParam);
    v("m_GoalFightParam", m_GoalFightParam);
    v("m_Player", m_Player);
}

void PlayerGoalProduction::OnCreate() {
    if (!m_Player)
        m_Player.Reset(GetSceneObject().GetComponent<Player>());
}

// Replaces whatever OnCreate found; passing null leaves the fight running, but its motions reach
// nobody.
void PlayerGoalProduction::SetPlayer(Player* player) {
    m_Player.Reset(player);
}

void PlayerGoalProduction::SetTargetEnemy(engine::SceneObject* target) {
    m_TargetTransform.Reset(target);
}

void PlayerGoalProduction::Init() {
    InitState();
    m_StateManager.SetCurrState(static_cast<int>(State::Approach));
}

void PlayerGoalProduction::InitState() {
    // Cleared first so that a second Init does not add the handlers on top of the old ones. None
    // gets no handler: it is what the closing states return when the fight is over.
    m_StateManager.ClearStates();
    m_StateManager.AddState(static_cast<int>(State::Approach), [this] { return ApproachState(); });
    m_StateManager.AddState(static_cast<int>(State::Attack), [this] { return AttackState(); });
    m_StateManager.AddState(static_cast<int>(State::Recoil), [this] { return RecoilState(); });
    m_StateManager.AddState(static_cast<int>(State::Attack2), [this] { return Attack2State(); });
    m_StateManager.AddState(static_cast<int>(State::Win), [this] { return WinState(); });
    m_StateManager.AddState(static_cast<int>(State::Lose), [this] { return LoseState(); });
}

void PlayerGoalProduction::ManagedUpdate() {
    m_StateManager.Update();
}

// The duration is not used: the request goes to the player without it.
void PlayerGoalProduction::SetMotion(PlayerAnimator::State state, float /*duration*/) {
    if (Player* player = m_Player.Get())
        player->SetAnimationState(state);
}

void PlayerGoalProduction::SetMotionParam(PlayerAnimator::FloatParam param, float value) {
    if (Player* player = m_Player.Get())
        player->SetAnimationParam(param, value);
}

float PlayerGoalProduction::MoveSpeed() const {
    // Built once, on first use, and read when no PlayerParam has been set, so the character still
    // moves at the default speed.
    static const PlayerParam defaults;
    return (m_PlayerParam ? *m_PlayerParam : defaults).MoveSpeed();
}

const GoalFightParam& PlayerGoalProduction::FightParam() const {
    static const GoalFightParam defaults;
    return m_GoalFightParam ? *m_GoalFightParam : defaults;
}

engine::SceneObject* PlayerGoalProduction::RequireTarget() {
    engine::SceneObject* target = m_TargetTransform.Get();
    // Callers ask every frame, so the flag keeps this to one line per component. Each call still
    // returns null, and the caller then moves on to Outcome.
    if (target == nullptr && !m_ReportedNoTarget) {
        // The outcome was fixed at goal entry; without a boss it is shown without the fight, so the
        // stage still ends.
        engine::Log::Error("PlayerGoalProduction '{}': no boss to fight; the {} is played without the fight",
                           GetSceneObject().Path(), m_IsWin ? "win" : "loss");
        m_ReportedNoTarget = true;
    }
    return target;
}

int PlayerGoalProduction::ApproachState() {
    // Motion and parameter are requested on entry only; the frames after it just move the
    // character.
    if (m_StateManager.IsChangedState()) {
        SetMotion(PlayerAnimator::State::Run, kMotionDuration);
        SetMotionParam(PlayerAnimator::FloatParam::Speed, 1.0f);
    }
    engine::SceneObject* target = RequireTarget();
    if (target == nullptr)
        return Outcome();
    // Within 3 units the run ends. The count is 0 on the first approach, which leads to Attack;
    // that kick raises it to 1, so the second approach leads to Attack2.
    if (GoalFightSteps::RunAt(GetTransform(), target->GetTransform().Position(), MoveSpeed(), kAttackRange))
        return static_cast<int>(m_AttackCount == 0 ? State::Attack : State::Attack2);
    return static_cast<int>(State::Approach);
}

// Shared by both attack states, which differ only in what follows. It relies on IsChangedState to
// restart the timer, as the value left by the previous state would otherwise cut the kick short.
bool PlayerGoalProduction::Kick() {
    if (m_StateManager.IsChangedState()) {
        ++m_AttackCount;
        SetMotion(PlayerAnimator::State::Kick, kMotionDuration);
        m_ElpasedTime = 0.0f;
        return false;  // no time is counted on the frame the kick starts
    }
    m_ElpasedTime += engine::Time::DeltaTime();
    // With frames of 0.1 s the timer reads 0 on entry, then 0.1, 0.2, 0.3 and 0.4, and the kick
    // ends on the sixth frame at 0.5. The effect plays once, because returning true makes the
    // caller leave the state.
    if (m_ElpasedTime < kAttackDuration)
        return false;
    PlayAttackEffect();
    return true;
}

int PlayerGoalProduction::AttackState() {
    return static_cast<int>(Kick() ? State::Recoil : State::Attack);
}

int PlayerGoalProduction::Attack2State() {
    // The second kick leads straight to the result, with no recoil after it.
    return Kick() ? Outcome() : static_cast<int>(State::Attack2);
}

int PlayerGoalProduction::RecoilState() {
    // The kick motion keeps playing while the character backs off.
    engine::SceneObject* target = RequireTarget();
    // A boss that disappears during the recoil also ends the fight here, without the second kick.
    if (target == nullptr)
        return Outcome();
    // Backs off at half the run speed until 6 units away. At a run speed of 10 that is 5 units a
    // second, so from 3 units it takes about 0.6 s if the boss stands still.
    if (GoalFightSteps::BackOff(GetTransform(), target->GetTransform().Position(),
                                MoveSpeed() * kRecoilSpeedRate, kRecoilEndDistance))
        return static_cast<int>(State::Approach);
    return static_cast<int>(State::Recoil);
}

int PlayerGoalProduction::WinState() {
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

int PlayerGoalProduction::LoseState() {
    if (m_StateManager.IsChangedState()) {
        SetMotion(PlayerAnimator::State::Fall, kMotionDuration);
        m_ElpasedTime = 0.0f;
        // Thrown back by the last kick: the fall reads clearly and leaves room for the winner.
        m_KnockBack.Start(GetTransform(), m_TargetTransform.Get());
        if (Player* player = m_Player.Get())
            player->OnFallAction.Invoke(GetTransform().Position());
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

void PlayerGoalProduction::PlayAttackEffect() {
    using GameDefine::ForceType;
    const Player* player = m_Player.Get();
    const ForceExperiencePoint* exp = player != nullptr ? player->Exp() : nullptr;
    const bool shot = exp != nullptr && exp->ForceType() == ForceType::Robot && exp->Level() >= kShotLevel;
    const engine::Transform& self = GetTransform();
    const engine::Vec3 position = self.Position() + self.Forward() * kEffectForward + self.Up() * kEffectUp;
    if (Player* hitter = m_Player.Get())
        hitter->OnFightHitAction.Invoke(position);
    EffectManager* effects = EffectManager::Instance();
    if (effects == nullptr)
        return;
    effects->PlayEffect(shot ? EffectParam::EffectType::AttackShot : EffectParam::EffectType::AttackSmash,
                        position, &effects->GetSceneObject());
}

}  // namespace forcerun

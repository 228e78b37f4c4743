#pragma once
// The character's half of the scripted goal fight: run at the boss, kick, back off, run in again,
// kick a second time, then run on and cheer or fall. The outcome is fixed at goal entry (SetWin);
// the fight only plays it out, one state a frame, with no input and no physics. The boss plays
// its half on its own (Boss); the two never call each other.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/Math.h"
#include "foundation/StateManager.h"
#include "game/boss/GoalFightParam.h"
#include "game/player/GoalFightSteps.h"
#include "game/player/PlayerAnimator.h"
#include "game/player/PlayerParam.h"

#include <array>
#include <cstdint>
#include <memory>

namespace engine {
class SceneObject;
}

namespace forcerun {

class Player;

class PlayerGoalProduction : public engine::Component {
public:
    enum class State : std::int32_t {
        None = 0,
        Approach = 1,
        Attack = 2,
        Recoil = 3,
        Attack2 = 4,
        Win = 5,
        Lose = 6
    };

    /// Kicking starts at this distance to the boss or closer.
    static constexpr float kAttackRange = 3.0f;
    /// Backing off ends at this distance or farther.
    static constexpr float kRecoilEndDistance = 6.0f;
    /// Backing off runs at this share of the run speed.
    static constexpr float kRecoilSpeedRate = 0.5f;
    /// Seconds a kick lasts before its effect plays.
    static constexpr float kAttackDuration = 0.45f;
    /// The winner's run-on speed, as a multiple of the run speed, and its seconds before the cheer.
    static constexpr float kWinSpeedRate = 1.5f;
    static constexpr float kWinRunDuration = 0.5f;
    /// Seconds the loser's fall lasts.
    static constexpr float kFallDuration = 0.5f;
    /// Where the kick's effect appears: ahead of and above the character's feet.
    static constexpr float kEffectForward = 1.5f;
    static constexpr float kEffectUp = 2.75f;
    /// A Robot at this level or higher shoots instead of smashing.
    static constexpr int kShotLevel = 3;
    /// Kicks each side lands in a fight: Attack, then Attack2.
    static constexpr int kKicksPerFight = 2;

    /// Builds the state machine, resting in Approach until the first update after goal entry.
    /// The kick count is not reset: the scene is loaded anew for every stage.
    void Init();
    /// One frame of the fight.
    void ManagedUpdate();

    void SetWin(bool isWin) { m_IsWin = isWin; }
    /// The boss's scene object; its position is read every frame.
    void SetTargetEnemy(engine::SceneObject* target);

    void SetMotion(PlayerAnimator::State state, float duration);
    void SetMotionParam(PlayerAnimator::FloatParam param, float value);

    bool IsWin() const { return m_IsWin; }
    void SetIsWin(bool isWin) { m_IsWin = isWin; }
    bool IsEnd() const { return m_IsEnd; }
    void SetIsEnd(bool isEnd) { m_IsEnd = isEnd; }
    State CurrState() const { return static_cast<State>(m_StateManager.CurrState()); }
    int AttackCount() const { return m_AttackCount; }
    engine::SceneObject* TargetEnemy() const { return m_TargetTransform.Get(); }

    void SetPlayer(Player* player);
    void SetPlayerParam(std::shared_ptr<PlayerParam> param) { m_PlayerParam = std::move(param); }
    void SetGoalFightParam(std::shared_ptr<GoalFightParam> param) { m_GoalFightParam = std::move(param); }
    /// The fight's landing values: m_GoalFightParam, else the class defaults.
    const GoalFightParam& FightParam() const;

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    /// Left empty in the data, the player is the one on this object.
    void OnCreate() override;

private:
    void InitState();
    int ApproachState();
    int AttackState();
    int RecoilState();
    int Attack2State();
    int WinState();
    int LoseState();

    /// Counts the kick; true once it has lasted long enough, with its effect played.
    bool Kick();
    void PlayAttackEffect();
    float MoveSpeed() const;
    /// The target, or nullptr after logging (once) that the fight has nobody to fight.
    engine::SceneObject* RequireTarget();
    int Outcome() const { return static_cast<int>(m_IsWin ? State::Win : State::Lose); }

    std::shared_ptr<PlayerParam> m_PlayerParam;
    std::shared_ptr<GoalFightParam> m_GoalFightParam;
    engine::Ref<Player> m_Player;
    // Runtime state, never copied.
    StateManager<int> m_StateManager;
    engine::Ref<engine::SceneObject> m_TargetTransform;
    int m_AttackCount = 0;
    float m_ElpasedTime = 0.0f;
    GoalFightSteps::KnockBackSlide m_KnockBack;
    bool m_IsWin = false;
    bool m_IsEnd = false;
    bool m_ReportedNoTarget = false;
};

}  // namespace forcerun

template <>
struct engine::EnumNames<forcerun::PlayerGoalProduction::State> {
    using E = forcerun::PlayerGoalProduction::State;
    static constexpr std::array<EnumEntry<E>, 7> Entries{{
        {E::None, "None"},
        {E::Approach, "Approach"},
        {E::Attack, "Attack"},
        {E::Recoil, "Recoil"},
        {E::Attack2, "Attack2"},
        {E::Win, "Win"},
        {E::Lose, "Lose"},
    }};
};

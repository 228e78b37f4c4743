#pragma once
// The boss who waits at the goal. Its look follows the player: it takes the rival force of the
// player's (Fire against Dark, Fairy against Poison) and shows that group's model, and it expects
// to win while the player's level is below 4. At the goal it plays its half of the scripted
// fight, the same shape as the character's with an idle state in front; it never calls the
// character's half.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "foundation/SingletonComponent.h"
#include "foundation/StateManager.h"
#include "game/GameDefine.h"
#include "game/GameInterfaces.h"
#include "game/boss/GoalFightParam.h"
#include "game/player/GoalFightSteps.h"
#include "game/player/PlayerAnimator.h"
#include "game/player/PlayerParam.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class SceneObject;
}

namespace forcerun {

class ForceExperiencePoint;
class PlayerModelGroup;

class Boss : public SingletonComponent<Boss>, public IInitializable, public IUpdatable {
public:
    enum class State : std::int32_t {
        None = 0,
        Idle = 1,
        Approach = 2,
        Attack = 3,
        Recoil = 4,
        Attack2 = 5,
        Win = 6,
        Lose = 7
    };

    static constexpr float kAttackRange = 3.0f;
    static constexpr float kRecoilEndDistance = 6.0f;
    static constexpr float kRecoilSpeedRate = 0.5f;
    /// The boss's kick is slower than the character's.
    static constexpr float kAttackDuration = 0.65f;
    static constexpr float kWinSpeedRate = 2.0f;
    static constexpr float kWinRunDuration = 0.3f;
    static constexpr float kFallDuration = 0.5f;
    static constexpr float kMotionDuration = 0.1f;
    /// The boss loses from this player level on.
    static constexpr int kLoseLevel = 4;

    /// Shows its model, follows the player's level changes, idles. After Player.Init.
    void Init() override;
    /// One frame of its state machine.
    void ManagedUpdate() override;
    /// Stops following the player's level changes.
    void Dispose();

    /// The character's scene object: the fight starts on the next update.
    void SetTargetEnemy(engine::SceneObject* target);
    /// Shows the first model of `forceType`'s group and hides every other group.
    void ChangeModel(GameDefine::ForceType forceType);
    void SetMotion(PlayerAnimator::State state, float duration);
    void SetMotionParam(PlayerAnimator::FloatParam param, float value);
    /// Listener of the player's changes of force and level.
    void OnChangedPlayerLevel(GameDefine::ForceType forceType, int level);

    /// Raised when the beaten boss starts to fall, with where it stands.
    engine::Event<engine::Vec3> OnFallAction;
    /// Raised when one of the boss's kicks lands on the character, with where.
    engine::Event<engine::Vec3> OnHitAction;

    bool IsWin() const { return m_IsWin; }
    GameDefine::ForceType ForceType() const { return m_ForceType; }
    bool IsEnd() const { return m_IsEnd; }
    void SetIsEnd(bool isEnd) { m_IsEnd = isEnd; }
    State CurrState() const { return static_cast<State>(m_StateManager.CurrState()); }
    int AttackCount() const { return m_AttackCount; }
    engine::SceneObject* TargetEnemy() const { return m_TargetTransform.Get(); }
    const std::vector<engine::Ref<PlayerModelGroup>>& ModelGroups() const { return m_ModelGroups; }

    void SetPlayerParam(std::shared_ptr<PlayerParam> param) { m_PlayerParam = std::move(param); }
    void SetGoalFightParam(std::shared_ptr<GoalFightParam> param) { m_GoalFightParam = std::move(param); }
    /// The fight's landing values: m_GoalFightParam, else the class defaults.
    const GoalFightParam& FightParam() const;
    void SetModelGroups(std::vector<engine::Ref<PlayerModelGroup>> groups) {
        m_ModelGroups = std::move(groups);
    }

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    /// Shows its starting look before Init has run, so the boss never shows every group at once.
    void OnStart() override;
    void OnDestroy() override { Dispose(); }

private:
    void InitState();
    /// Stands at the laid goal when the data asks for it (m_GoalDistance >= 0).
    void PlaceAtGoal();
    int IdleState();
    int ApproachState();
    int AttackState();
    int RecoilState();
    int Attack2State();
    int WinState();
    int LoseState();
    /// Counts the kick; true once it has lasted long enough and landed.
    bool Kick();
    void LandKick();
    float MoveSpeed() const;

    std::shared_ptr<PlayerParam> m_PlayerParam;
    std::shared_ptr<GoalFightParam> m_GoalFightParam;
    std::vector<engine::Ref<PlayerModelGroup>> m_ModelGroups;
    bool m_IsWin = true;
    GameDefine::ForceType m_ForceType = GameDefine::ForceType::Fire;
    // The course is laid at run time, so the scene cannot place the boss at the goal; with
    // this at 0 or more the boss stands that far along the laid goal piece, facing back down the
    // course. Negative: it stays where the scene put it.
    float m_GoalDistance = -1.0f;
    // Runtime state, never copied.
    StateManager<int> m_StateManager;
    engine::Ref<engine::SceneObject> m_TargetTransform;
    int m_AttackCount = 0;
    float m_ElpasedTime = 0.0f;
    GoalFightSteps::KnockBackSlide m_KnockBack;
    bool m_IsEnd = false;
    bool m_IsInitialized = false;
    engine::Ref<ForceExperiencePoint> m_SubscribedExp;
};

}  // namespace forcerun

template <>
struct engine::EnumNames<forcerun::Boss::State> {
    using E = forcerun::Boss::State;
    static constexpr std::array<EnumEntry<E>, 8> Entries{{
        {E::None, "None"},
        {E::Idle, "Idle"},
        {E::Approach, "Approach"},
        {E::Attack, "Attack"},
        {E::Recoil, "Recoil"},
        {E::Attack2, "Attack2"},
        {E::Win, "Win"},
        {E::Lose, "Lose"},
    }};
};

#pragma once
// Interfaces through which the game's subsystems reach each other without including each other.
// Course objects look them up on the object of the collider that entered their trigger volume
// and do nothing when it carries none.

#include "engine/core/Math.h"
#include "game/GameDefine.h"
#include "game/gimmicks/GimmickParam.h"
#include "game/player/PlayerAnimator.h"

namespace engine {
class SceneObject;
}

namespace forcerun {

class Player;

/// Set up by its owner once it exists: gimmick components (by the gimmick manager) and the boss.
class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual void Init() = 0;
};

/// Frame work called by its owner in a fixed order, never by the engine's own per-frame call.
class IUpdatable {
public:
    virtual ~IUpdatable() = default;
    virtual void ManagedUpdate() = 0;
};

/// Let go of what it holds (handlers, subscriptions) when its owner releases the stage.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

/// Told that it entered a gate; `obj` is the gate's observer object. The result is not used by
/// the gates.
class IReactivableGimmickHit {
public:
    virtual ~IReactivableGimmickHit() = default;
    virtual bool OnHitGimmick(engine::SceneObject& obj, GimmickParam::GimmickType gimmickType,
                              const GimmickParam::GimmickData* gimmickData) = 0;
};

/// Told that it left a gate; `obj` is the gate's exit observer object.
class IReactivableExit {
public:
    virtual ~IReactivableExit() = default;
    virtual void OnExitGimmick(engine::SceneObject& obj, GimmickParam::GimmickType gimmickType) = 0;
};

/// Told that the character passed its gimmick: a used gate tells every component of its object
/// that implements this (the breakable panes of the gate shatter).
class IReactivableSuccess {
public:
    virtual ~IReactivableSuccess() = default;
    virtual void OnSuccess(Player& player) = 0;
};

/// Told that it picked up a grow item of `forceType` (the growth itself goes to IGrowable).
class IItemGetter {
public:
    virtual ~IItemGetter() = default;
    virtual void OnGetItem(GameDefine::ForceType forceType) = 0;
};

/// Told that it entered the goal; `endPoint` is where its run ends (the goal piece's node).
class IReactivableGoalEnter {
public:
    virtual ~IReactivableGoalEnter() = default;
    virtual void OnEnterGoal(engine::SceneObject& endPoint) = 0;
};

/// Set to an animation state by the course's animation markers: the player.
class IAnimatable {
public:
    virtual ~IAnimatable() = default;
    virtual void SetAnimationState(PlayerAnimator::State state) = 0;
};

/// Grows with what the course hands out: grow items call Grow, gate doorways call Evolution.
class IGrowable {
public:
    virtual ~IGrowable() = default;
    virtual void Grow(GameDefine::ForceType forceType, int earnExp) = 0;
    virtual void Evolution(GameDefine::ForceType forceType) = 0;
};

/// Takes on a colour: the stage colour changer and its receivers.
class ISettableColor {
public:
    virtual ~ISettableColor() = default;
    virtual void SetColor(engine::Rgba32 color) = 0;
};

}  // namespace forcerun

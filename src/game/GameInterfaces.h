#pragma once
// Interfaces through which the game's subsystems reach each other without including each other.
// Course objects look them up on the object of the collider that entered their trigger volume
// and do nothing when it carries none.

#include "engine/core/Math.h"
#include "game/GameDefine.h"
#include "game/player/PlayerAnimator.h"

namespace engine {
class SceneObject;
}

namespace forcerun {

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

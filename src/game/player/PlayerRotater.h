#pragma once
// Turns the character's node to face the way it runs.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace forcerun {

class PlayerRotater : public engine::Component {
public:
    /// Steps shorter than this keep the facing: too short to say where the character heads.
    static constexpr float kMinStep = 0.01f;

    /// Nothing to prepare; part of the player's set-up.
    void Init() {}
    /// Faces the node from `prevPosition` towards `currPosition`, world up kept up.
    void Rotation(const engine::Vec3& currPosition, const engine::Vec3& prevPosition);
};

}  // namespace forcerun

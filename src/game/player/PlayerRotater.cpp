/*
 * Turns the node along its latest step and leaves the facing alone while the runner barely moves.
 */
#include "game/player/PlayerRotater.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

#include <glm/geometric.hpp>

ENGINE_REGISTER_COMPONENT_AS(forcerun::PlayerRotater, "PlayerRotater")

namespace forcerun {

void PlayerRotater::Rotation(const engine::Vec3& currPosition, const engine::Vec3& prevPosition) {
    const engine::Vec3 step = currPosition - prevPosition;
    // A zero step has no direction for LookRotation to use.
    if (glm::length(step) <= kMinStep)
        return;
    GetTransform().SetRotation(engine::math::LookRotation(step, engine::math::Up));
}

}  // namespace forcerun

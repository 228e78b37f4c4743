/*
 * Registers the trigger component and, on entry, looks for an animatable on the collider's own
 * scene object to hand it the configured state.
 */
#include "game/player/AnimationChangePoint.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/GameInterfaces.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(AnimationChangePoint)

void AnimationChangePoint::OnTriggerEnter(engine::Collider& other) {
    if (auto* animatable = other.GetSceneObject().GetComponent<IAnimatable>())
        animatable->SetAnimationState(m_State);
}

}  // namespace forcerun

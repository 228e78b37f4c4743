/*
 * Passes trigger events from a gate's volumes on to the object that crossed them. Each observer
 * looks for its receiver interface on the other collider's own object and hands over the gate
 * object and type; neither keeps any state between events.
 */
#include "game/gimmicks/GimmickHitObserer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/GameInterfaces.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(GimmickHitObserer)
ENGINE_REGISTER_COMPONENT(GimmickExitObserver)

void GimmickHitObserer::OnTriggerEnter(engine::Collider& other) {
    auto* receiver = other.GetSceneObject().GetComponent<IReactivableGimmickHit>();
    if (receiver == nullptr)
        return;
    // Stays null when the asset is unset or has no entry for the type. The receiver is told all
    // the same, so OnHitGimmick must cope with a null entry.
    const GimmickParam::GimmickData* data = nullptr;
    if (m_GimmickParam)
        data = m_GimmickParam->GetData(m_GimmickType);  // logs a type outside the list
    else
        engine::Log::Error("gate observer '{}' has no m_GimmickParam: set it in the template",
                           GetSceneObject().Path());
    receiver->OnHitGimmick(GetSceneObject(), m_GimmickType, data);
}

void GimmickExitObserver::OnTriggerExit(engine::Collider& other) {
    if (auto* receiver = other.GetSceneObject().GetComponent<IReactivableExit>())
        receiver->OnExitGimmick(GetSceneObject(), m_GimmickType);
}

}  // namespace forcerun

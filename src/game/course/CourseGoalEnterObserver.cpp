#include "game/course/CourseGoalEnterObserver.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/GameInterfaces.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(CourseGoalEnterObserver)

void CourseGoalEnterObserver::OnTriggerEnter(engine::Collider& other) {
    auto* receiver = other.GetSceneObject().GetComponent<IReactivableGoalEnter>();
    if (receiver == nullptr)
        return;
    engine::SceneObject* endPoint = m_EndPoint.Get();
    if (endPoint == nullptr) {
        // The run would end nowhere; the goal's own node is the nearest sensible place.
        engine::Log::Error("goal '{}' has no m_EndPoint; its own node is used", GetSceneObject().Path());
        endPoint = &GetSceneObject();
    }
    receiver->OnEnterGoal(*endPoint);
}

}  // namespace forcerun

#include "game/camera/Rotator.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT_AS(forcerun::Common::Rotator, "Common.Rotator")

namespace forcerun {

void Common::Rotator::OnUpdate() {
    engine::Transform& t = GetTransform();
    // In the node's own frame: the step is applied after (inside) its current rotation.
    t.SetLocalRotation(t.LocalRotation() *
                       engine::math::FromEulerDegrees(m_Angle * engine::Time::DeltaTime()));
}

}  // namespace forcerun

#include "game/camera/CameraFacing.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"

#include <glm/geometric.hpp>

ENGINE_REGISTER_COMPONENT_AS(forcerun::CameraFacing, "CameraFacing")

namespace forcerun {

void CameraFacing::OnCreate() {
    cameraToLookAt.Reset(engine::Camera::Main());
}

void CameraFacing::OnUpdate() {
    // A caption made before the scene's camera picks it up once there is one.
    if (!cameraToLookAt)
        cameraToLookAt.Reset(engine::Camera::Main());
    const engine::Camera* camera = cameraToLookAt.Get();
    if (camera == nullptr)
        return;
    engine::Transform& t = GetTransform();
    engine::Vec3 target = camera->GetTransform().Position();
    target.y = t.Position().y;
    const engine::Vec3 toCamera = target - t.Position();
    if (glm::dot(toCamera, toCamera) < 1e-8f)
        return;  // right below or above the camera: no horizontal direction to face
    t.SetRotation(engine::math::LookRotation(toCamera, engine::math::Up));
}

}  // namespace forcerun

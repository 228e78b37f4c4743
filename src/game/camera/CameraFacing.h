#pragma once
// Keeps a node facing the camera about the vertical axis only, so upright captions and signs stay
// upright while they turn to the player. Runs on its own every frame.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
}

namespace forcerun {

class CameraFacing : public engine::Component {
public:
    engine::Camera* CameraToLookAt() const { return cameraToLookAt.Get(); }
    void SetCameraToLookAt(engine::Camera* camera) { cameraToLookAt.Reset(camera); }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    engine::Ref<engine::Camera> cameraToLookAt;
};

}  // namespace forcerun

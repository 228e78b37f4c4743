#pragma once
// A scene's controller: one component per scene that runs the scene's own set-up, per-frame
// work and release, carried by the engine's start, update and destroy hooks.

#include "engine/core/Component.h"

namespace forcerun {

class SceneBase : public engine::Component {
public:
    /// Once, before the controller's first per-frame update.
    virtual void InitScene() = 0;
    /// Once per frame.
    virtual void UpdateScene() = 0;
    /// When the controller is destroyed, that is when its scene is unloaded.
    virtual void ReleaseScene() = 0;

protected:
    void OnStart() override { InitScene(); }
    void OnUpdate() override { UpdateScene(); }
    void OnDestroy() override { ReleaseScene(); }
};

}  // namespace forcerun

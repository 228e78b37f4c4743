#pragma once
// The first scene's controller: starts the analytics services, runs the application's
// initialisation, then switches to the scene the boot options name.

#include "app/BootOption.h"
#include "app/BootStateManager.h"
#include "app/SceneBase.h"

#include "engine/core/Ref.h"

#include <memory>

namespace forcerun {

class GameStatsInitialize;
class SocialSdkInitialize;

class BootScene : public SceneBase {
public:
    void InitScene() override;
    void UpdateScene() override;
    void ReleaseScene() override {}

    /// Requests the switch; asking again before it happens is harmless.
    void TransitionNextScene();

    void VisitFields(engine::FieldVisitor& v) override;

private:
    engine::Ref<GameStatsInitialize> m_gameStatsInitialize;
    engine::Ref<SocialSdkInitialize> m_socialSdkInitialize;
    engine::Ref<engine::SceneObject> m_AttributionObject;
    std::shared_ptr<BootOption> m_BootOption;
    std::unique_ptr<BootStateManager> m_StateManager;
};

}  // namespace forcerun

/*
 * Brings up the social-network service and ties it to the game. Launch either activates the app at
 * once or starts the service with two callbacks. InitCallback then activates the app if the start
 * succeeded, and OnHideGame stops and resumes game time.
 */
#include "analytics/SocialSdkInitialize.h"

#include "analytics/AnalyticsServices.h"

#include "foundation/Singleton.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

ENGINE_REGISTER_COMPONENT_AS(forcerun::SocialSdkInitialize, "SocialSdkInitialize")

namespace forcerun {

void SocialSdkInitialize::Launch() {
    // Comes first because the callbacks arrive after Launch has returned, when a scene switch
    // could already have destroyed this object.
    engine::DontDestroyOnLoad(GetSceneObject());
    ISocialService* service = Singleton<AnalyticsServices>::Instance().Social();
    if (service == nullptr) {
        engine::Log::Error("SocialSdkInitialize: there is no social-network service to start");
        return;
    }
    if (service->IsInitialized()) {
        service->ActivateApp();
        return;
    }
    // The service keeps the callbacks; should this component be gone by the time they come, they
    // must do nothing rather than reach a destroyed object.
    const engine::Ref<SocialSdkInitialize> self(this);
    service->Initialize(
        [self] {
            if (SocialSdkInitialize* live = self.Get())
                live->InitCallback();
        },
        [self](bool isGameShown) {
            if (SocialSdkInitialize* live = self.Get())
                live->OnHideGame(isGameShown);
        });
}

void SocialSdkInitialize::InitCallback() {
    ISocialService* service = Singleton<AnalyticsServices>::Instance().Social();
    // The callback carries no result, so success is read from the service, which is looked up
    // again as it may have gone since Launch.
    if (service != nullptr && service->IsInitialized()) {
        service->ActivateApp();
        return;
    }
    engine::Log::Info("SocialSdkInitialize: the social-network service failed to initialize");
}

void SocialSdkInitialize::OnHideGame(bool isGameShown) {
    // Despite the method's name, true means that the game is visible: it gives scale 1, and false
    // gives 0.
    engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

}  // namespace forcerun

#pragma once
// Starts the social-network service from the boot scene and answers its two callbacks.

#include "engine/core/Component.h"

namespace forcerun {

class SocialSdkInitialize : public engine::Component {
public:
    /// Keeps this object across scene switches, then activates the app when the service is
    /// already initialised, or starts the service with InitCallback and OnHideGame.
    void Launch();
    /// The service's start-up has completed: activate the app, or say that it failed (no retry).
    void InitCallback();
    /// Game time stands still while the service's own screens cover the game.
    void OnHideGame(bool isGameShown);
};

}  // namespace forcerun

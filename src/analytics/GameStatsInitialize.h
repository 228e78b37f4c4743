#pragma once
// Starts the game-analytics service from the boot scene, and again on each answer of the
// platform's tracking-authorisation prompt.

#include "foundation/SingletonComponent.h"

namespace forcerun {

/// The answers of the platform's tracking-authorisation prompt, as the game-analytics service
/// passes them on. The desktop has no such prompt; a phone's platform layer calls these.
class ITrackingAuthorizationListener {
public:
    virtual ~ITrackingAuthorizationListener() = default;

    virtual void OnTrackingNotDetermined() = 0;
    virtual void OnTrackingRestricted() = 0;
    virtual void OnTrackingDenied() = 0;
    virtual void OnTrackingAuthorized() = 0;
};

// Keyed on the general component type: nothing reads its slot, but a second copy in the loaded
// scenes still destroys its own object when it is created.
class GameStatsInitialize : public SingletonComponent<engine::Component>,
                            public ITrackingAuthorizationListener {
public:
    void Launch();

    // Whatever the player answers, the service starts; it decides itself what it may collect.
    void OnTrackingNotDetermined() override { InitializeService(); }
    void OnTrackingRestricted() override { InitializeService(); }
    void OnTrackingDenied() override { InitializeService(); }
    void OnTrackingAuthorized() override { InitializeService(); }

private:
    void InitializeService();
};

}  // namespace forcerun

#pragma once
// The level-clear event on the social-network service's app-events channel.

#include "analytics/ISendableEvent.h"

namespace forcerun {

class SocialEventSender final : public ISendableEvent {
public:
    /// The social-network service is there and initialised.
    bool IsReady() const override;
    /// Sends the level only; that channel has no use for the score.
    void SendLevelClear(int level, int score) override;
};

}  // namespace forcerun

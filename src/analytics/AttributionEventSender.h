#pragma once
// The level-clear event as an in-app event of the install-attribution service.

#include "analytics/ISendableEvent.h"

namespace forcerun {

class AttributionEventSender final : public ISendableEvent {
public:
    /// The install-attribution service is there and does not report itself stopped.
    bool IsReady() const override;
    void SendLevelClear(int level, int score) override;
};

}  // namespace forcerun

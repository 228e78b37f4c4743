#pragma once
// The game's one entry point for the level-clear event: it goes out through every sender, or
// through none when any of them is not ready.

#include "analytics/ISendableEvent.h"

#include "foundation/Singleton.h"

#include <array>
#include <memory>

namespace forcerun {

class EventSender : public Singleton<EventSender> {
public:
    /// The senders, in the order they are asked and called: social-network, install-attribution.
    EventSender();

    /// Every sender is ready; asks them in order and stops at the first that is not.
    bool IsReady() const;
    /// False, with an error logged and nothing sent, when not ready.
    bool SendLevelClear(int level, int score);

private:
    std::array<std::unique_ptr<ISendableEvent>, 2> m_EventSenders;
};

}  // namespace forcerun

/*
 * Asks both senders whether they are ready before calling either, so that one that is not ready
 * keeps the event from going out through the other.
 */
#include "analytics/EventSender.h"

#include "analytics/AttributionEventSender.h"
#include "analytics/SocialEventSender.h"

#include "engine/core/Log.h"

namespace forcerun {

EventSender::EventSender()
    : m_EventSenders{std::make_unique<SocialEventSender>(), std::make_unique<AttributionEventSender>()} {
}

bool EventSender::IsReady() const {
    for (const auto& sender : m_EventSenders) {
        if (!sender->IsReady())
            return false;
    }
    return true;
}

bool EventSender::SendLevelClear(int level, int score) {
    if (!IsReady()) {
        engine::Log::Error("Faild to SendLevelClear(), Not ready to send an event.");
        return false;
    }
    for (const auto& sender : m_EventSenders)
        sender->SendLevelClear(level, score);
    // True means that the senders were called; they return nothing, so a failed delivery does not
    // show here.
    return true;
}

}  // namespace forcerun

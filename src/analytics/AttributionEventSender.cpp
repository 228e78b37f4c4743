/*
 * Reports level clears to the registered attribution service, looking it up afresh on each call so
 * that no pointer outlives a registration.
 */
#include "analytics/AttributionEventSender.h"

#include "analytics/AnalyticsServices.h"

#include "foundation/Singleton.h"
#include "engine/core/Log.h"

#include <string>

namespace forcerun {

namespace {
constexpr std::string_view kLevelAchieved = "af_level_achieved";
}  // namespace

bool AttributionEventSender::IsReady() const {
    const IAttributionService* service = Singleton<AnalyticsServices>::Instance().Attribution();
    // SendLevelClear checks only for a missing service, so a caller that cares about a stopped one
    // asks here first.
    return service != nullptr && !service->IsStopped();
}

void AttributionEventSender::SendLevelClear(int level, int score) {
    IAttributionService* service = Singleton<AnalyticsServices>::Instance().Attribution();
    if (service == nullptr) {
        engine::Log::Error("AttributionEventSender: no install-attribution service; {} not sent",
                           kLevelAchieved);
        return;
    }
    // Level 3 with score 1200 goes out as "3" and "1200", level first.
    service->SendEvent(kLevelAchieved,
                       {{"af_level", std::to_string(level)}, {"af_score", std::to_string(score)}});
    engine::Log::Info("AttributionEventSender: SendEvent({})", kLevelAchieved);
}

}  // namespace forcerun

/*
 * Passes the cleared level to the social-network service as an app event, looking the service up
 * on each call and holding no pointer to it in between.
 */
#include "analytics/SocialEventSender.h"

#include "analytics/AnalyticsServices.h"

#include "foundation/Singleton.h"
#include "engine/core/Log.h"

#include <string>

namespace forcerun {

namespace {
constexpr std::string_view kLevelAchieved = "fb_mobile_level_achieved";
}  // namespace

bool SocialEventSender::IsReady() const {
    const ISocialService* service = Singleton<AnalyticsServices>::Instance().Social();
    return service != nullptr && service->IsInitialized();
}

void SocialEventSender::SendLevelClear(int level, int /*score*/) {
    ISocialService* service = Singleton<AnalyticsServices>::Instance().Social();
    if (service == nullptr) {
        engine::Log::Error("SocialEventSender: no social-network service; {} not sent", kLevelAchieved);
        return;
    }
    // nullopt means that the event has no value to sum. Level 7 goes out as the string "7". The
    // log line below says that the call was made, not that the service accepted the event.
    service->LogAppEvent(kLevelAchieved, std::nullopt, {{"fb_level", std::to_string(level)}});
    engine::Log::Info("SocialEventSender: LogAppEvent({})", kLevelAchieved);
}

}  // namespace forcerun

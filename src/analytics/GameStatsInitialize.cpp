/*
 * Starts the game-analytics service, looked up afresh each time; Launch and the four prompt
 * answers all end in InitializeService, so the service must put up with being started more than
 * once.
 */
#include "analytics/GameStatsInitialize.h"

#include "analytics/AnalyticsServices.h"

#include "foundation/Singleton.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT_AS(forcerun::GameStatsInitialize, "GameStatsInitialize")

namespace forcerun {

void GameStatsInitialize::Launch() {
    InitializeService();
}

void GameStatsInitialize::InitializeService() {
    IGameAnalyticsService* service = Singleton<AnalyticsServices>::Instance().GameAnalytics();
    if (service == nullptr) {
        engine::Log::Error("GameStatsInitialize: there is no game-analytics service to start");
        return;
    }
    service->Initialize();
}

}  // namespace forcerun

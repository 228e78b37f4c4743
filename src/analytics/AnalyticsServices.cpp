/*
 * Keeps at most one service per kind. Each public overload passes its own slot to one of two
 * shared templates, Claim to fill it or Release to empty it. Slots hold borrowed pointers, so a
 * service must unregister before it is destroyed.
 */
#include "analytics/AnalyticsServices.h"

#include "engine/core/Log.h"

namespace forcerun {

namespace {

template <class T>
bool Claim(T*& slot, T& service, std::string_view kind) {
    // Registering the current holder again passes and returns true, without a warning.
    if (slot != nullptr && slot != &service) {
        engine::Log::Warning("analytics: a {} service is already registered; the second one is not used",
                             kind);
        return false;
    }
    slot = &service;
    return true;
}

template <class T>
void Release(T*& slot, const T& service) {
    // Compared by address, so a refused service that unregisters later cannot evict the holder.
    if (slot == &service)
        slot = nullptr;
}

}  // namespace

bool AnalyticsServices::Register(ISocialService& service) {
    return Claim(m_Social, service, "social-network");
}
bool AnalyticsServices::Register(IAttributionService& service) {
    return Claim(m_Attribution, service, "install-attribution");
}
bool AnalyticsServices::Register(IGameAnalyticsService& service) {
    return Claim(m_GameAnalytics, service, "game-analytics");
}

void AnalyticsServices::Unregister(const ISocialService& service) {
    Release(m_Social, service);
}
void AnalyticsServices::Unregister(const IAttributionService& service) {
    Release(m_Attribution, service);
}
void AnalyticsServices::Unregister(const IGameAnalyticsService& service) {
    Release(m_GameAnalytics, service);
}

}  // namespace forcerun

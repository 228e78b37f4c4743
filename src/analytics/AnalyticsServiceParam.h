#pragma once
// Settings of the local analytics services: how each one behaves at start-up, so that designers
// and tests can try every case, the ids and keys the services are configured with, and the file
// the events go to. Ids and keys live only here (never in code), and the services never log them
// or write them to the outbox.

#include "engine/core/ParamAsset.h"
#include "engine/core/Reflection.h"

#include <array>
#include <cstdint>
#include <string>

namespace forcerun {

class AnalyticsServiceParam : public engine::ParamAsset {
public:
    /// How a service behaves once the game starts it.
    ///   Ready:   it works.
    ///   Stopped: social-network: its start-up never completes (no callback);
    ///            install-attribution: it reports itself stopped;
    ///            game-analytics: it ignores the start.
    ///   Failing: social-network: its start-up completes without being initialised;
    ///            install-attribution: it reports itself running but loses every event;
    ///            game-analytics: its start fails.
    enum class StartupType : std::int32_t { Ready = 0, Stopped = 1, Failing = 2 };

    struct SocialData {
        StartupType m_StartupType = StartupType::Ready;
        std::string m_AppId;
        std::string m_ClientToken;
        void VisitFields(engine::FieldVisitor& v) {
            v("m_StartupType", m_StartupType);
            v("m_AppId", m_AppId);
            v("m_ClientToken", m_ClientToken);
        }
    };

    struct AttributionData {
        StartupType m_StartupType = StartupType::Ready;
        std::string m_AppId;
        std::string m_DevKey;
        void VisitFields(engine::FieldVisitor& v) {
            v("m_StartupType", m_StartupType);
            v("m_AppId", m_AppId);
            v("m_DevKey", m_DevKey);
        }
    };

    struct GameAnalyticsData {
        StartupType m_StartupType = StartupType::Ready;
        std::string m_GameKey;
        std::string m_SecretKey;
        void VisitFields(engine::FieldVisitor& v) {
            v("m_StartupType", m_StartupType);
            v("m_GameKey", m_GameKey);
            v("m_SecretKey", m_SecretKey);
        }
    };

    /// A plain file name in the persistent data folder; one JSON line per event.
    std::string m_OutboxFileName = "analytics_outbox.jsonl";
    /// Size limit of the outbox file in bytes; the oldest events make room for new ones, counted
    /// in the file. 0 or less: the default of 1 MB.
    std::int32_t m_OutboxMaxBytes = 1024 * 1024;
    SocialData m_Social;
    AttributionData m_Attribution;
    GameAnalyticsData m_GameAnalytics;

    void VisitFields(engine::FieldVisitor& v) override {
        engine::ParamAsset::VisitFields(v);
        v("m_OutboxFileName", m_OutboxFileName);
        v("m_OutboxMaxBytes", m_OutboxMaxBytes);
        v("m_Social", m_Social);
        v("m_Attribution", m_Attribution);
        v("m_GameAnalytics", m_GameAnalytics);
    }
};

}  // namespace forcerun

template <>
struct engine::EnumNames<forcerun::AnalyticsServiceParam::StartupType> {
    using E = forcerun::AnalyticsServiceParam::StartupType;
    static constexpr std::array<EnumEntry<E>, 3> Entries{
        {{E::Ready, "Ready"}, {E::Stopped, "Stopped"}, {E::Failing, "Failing"}}};
};

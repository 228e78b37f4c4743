/*
 * Runs three analytics services locally, with the settings deciding whether each one works, fails
 * or stays stopped. The components register with the shared AnalyticsServices in OnEnable and
 * unregister in OnDisable. Events that pass a service's own checks end in
 * LocalAnalyticsService::Record, which hands them to the outbox file. The social service answers
 * its start late: Initialize queues the callback and OnUpdate settles the result in a later frame.
 * The game-analytics service decides within Initialize, and the attribution service has no start
 * call and judges its settings on each event.
 */
#include "analytics/LocalAnalyticsServices.h"

#include "analytics/EventOutbox.h"

#include "foundation/Singleton.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT_AS(forcerun::LocalSocialService, "LocalSocialService")
ENGINE_REGISTER_COMPONENT_AS(forcerun::LocalAttributionService, "LocalAttributionService")
ENGINE_REGISTER_COMPONENT_AS(forcerun::LocalGameAnalyticsService, "LocalGameAnalyticsService")

namespace forcerun {

namespace {

using StartupType = AnalyticsServiceParam::StartupType;

// These fill the "service" field of the outbox lines; keep them different from
// EventOutbox::kDropService, which helps to mark a drop line.
constexpr std::string_view kSocial = "social";
constexpr std::string_view kAttribution = "attribution";
constexpr std::string_view kGameAnalytics = "game_analytics";

AnalyticsServices& Services() {
    return Singleton<AnalyticsServices>::Instance();
}

/// Names (never values) of the settings a service cannot start without; empty when all are set.
std::string MissingFields(std::initializer_list<std::pair<std::string_view, const std::string*>> fields) {
    // Names are joined in the order given, so two empty fields give "m_AppId, m_ClientToken".
    std::string missing;
    for (const auto& [name, value] : fields) {
        if (!value->empty())
            continue;
        if (!missing.empty())
            missing += ", ";
        missing += name;
    }
    return missing;
}

}  // namespace

// ---- LocalAnalyticsService ------------------------------------------------------------------

const AnalyticsServiceParam& LocalAnalyticsService::Settings() const {
    // Static because the function returns a reference, which must stay valid after the call.
    static const AnalyticsServiceParam defaults;
    return m_Settings ? *m_Settings : defaults;
}

bool LocalAnalyticsService::Record(std::string_view service, std::string_view eventName,
                                   const EventParameters& parameters,
                                   std::optional<double> valueToSum) const {
    // Zero or less means the default limit. The test is made while the number is signed: -1 cast
    // to size_t would become an enormous limit.
    const std::int32_t maxBytes = Settings().m_OutboxMaxBytes;
    return EventOutbox(Settings().m_OutboxFileName,
                       maxBytes > 0 ? static_cast<std::size_t>(maxBytes) : EventOutbox::kDefaultMaxBytes)
        .Record(service, eventName, parameters, valueToSum);
}

void LocalAnalyticsService::OnCreate() {
    if (!m_Settings)
        engine::Log::Warning("analytics: {} on '{}' has no settings asset (m_Settings); it cannot start",
                             TypeName(), GetSceneObject().Name());
}

// ---- LocalSocialService ---------------------------------------------------------------------

void LocalSocialService::OnEnable() {
    // The cast names the interface that the component is registered as; OnDisable must use the
    // same one.
    Services().Register(static_cast<ISocialService&>(*this));
}

void LocalSocialService::OnDisable() {
    Services().Unregister(static_cast<const ISocialService&>(*this));
}

void LocalSocialService::Initialize(InitCompleteCallback onInitComplete, HideGameCallback onHideGame) {
    // Kept before the stopped check, so SetGameShown reaches the game even when the service is
    // stopped. A later call replaces it.
    m_OnHideGame = std::move(onHideGame);
    if (Settings().m_Social.m_StartupType == StartupType::Stopped) {
        engine::Log::Info("analytics: the social-network service is stopped; its start-up will not complete");
        return;
    }
    // A real service answers from its own thread some time later; the answer must reach the game
    // on the main thread, in a frame after this one.
    m_RequestFrame = engine::Time::FrameCount();
    // Added to the list and not put in place of an earlier one, so two calls before the answer get
    // a callback each. The newer call also moves m_RequestFrame on, and both then wait for it.
    if (onInitComplete)
        m_PendingCompletions.push_back(std::move(onInitComplete));
}

void LocalSocialService::OnUpdate() {
    // A request made in frame 10 is answered in frame 11 at the earliest, even if OnUpdate still
    // runs in frame 10.
    if (m_PendingCompletions.empty() || engine::Time::FrameCount() <= m_RequestFrame)
        return;
    const auto& social = Settings().m_Social;
    // The settings are read when the answer is due, not when it was asked for, so a change made in
    // between counts.
    const std::string missing =
        MissingFields({{"m_AppId", &social.m_AppId}, {"m_ClientToken", &social.m_ClientToken}});
    if (!missing.empty())
        engine::Log::Warning("analytics: the social-network service cannot start without {} in its settings",
                             missing);
    // Set before the callbacks run, because they carry no result and the receiver asks
    // IsInitialized. A failed start runs them too, with the flag false.
    m_IsInitialized = social.m_StartupType == StartupType::Ready && missing.empty();
    // The callbacks may start the service again; take them out first.
    auto completions = std::move(m_PendingCompletions);
    // A callback that calls Initialize adds to this emptied list and is answered in a later frame,
    // instead of growing the list being walked below.
    m_PendingCompletions.clear();
    for (auto& complete : completions)
        complete();
}

void LocalSocialService::ActivateApp() {
    if (!m_IsInitialized) {
        engine::Log::Warning(
            "analytics: the social-network service is not initialised; app activation dropped");
        return;
    }
    Record(kSocial, "activate_app", {});
}

void LocalSocialService::LogAppEvent(std::string_view eventName, std::optional<double> valueToSum,
                                     const EventParameters& parameters) {
    // An event that comes before the start-up has completed is dropped, not held back for later.
    if (!m_IsInitialized) {
        engine::Log::Warning("analytics: the social-network service is not initialised; event {} dropped",
                             eventName);
        return;
    }
    Record(kSocial, eventName, parameters, valueToSum);
}

void LocalSocialService::SetGameShown(bool isGameShown) {
    if (m_OnHideGame)
        m_OnHideGame(isGameShown);
}

// ---- LocalAttributionService ----------------------------------------------------------------

void LocalAttributionService::OnEnable() {
    Services().Register(static_cast<IAttributionService&>(*this));
    const auto& attribution = Settings().m_Attribution;
    const std::string missing =
        MissingFields({{"m_AppId", &attribution.m_AppId}, {"m_DevKey", &attribution.m_DevKey}});
    // Only a warning: the service stays registered, and IsStopped holds its events back for the
    // same empty fields.
    if (!missing.empty())
        engine::Log::Warning(
            "analytics: the install-attribution service cannot start without {} in its settings", missing);
}

void LocalAttributionService::OnDisable() {
    Services().Unregister(static_cast<const IAttributionService&>(*this));
}

bool LocalAttributionService::IsStopped() const {
    const auto& attribution = Settings().m_Attribution;
    // Worked out on each call with nothing stored, so a change in the settings counts at once.
    // Failing is not stopped: the service then reports itself as running, and SendEvent loses the
    // event with a warning.
    return attribution.m_StartupType == StartupType::Stopped || attribution.m_AppId.empty() ||
           attribution.m_DevKey.empty();
}

void LocalAttributionService::SendEvent(std::string_view eventName, const EventParameters& parameters) {
    if (IsStopped()) {
        engine::Log::Warning("analytics: the install-attribution service is stopped; event {} dropped",
                             eventName);
        return;
    }
    if (Settings().m_Attribution.m_StartupType == StartupType::Failing) {
        engine::Log::Warning("analytics: the install-attribution service failed to deliver event {}",
                             eventName);
        return;
    }
    Record(kAttribution, eventName, parameters);
}

// ---- LocalGameAnalyticsService --------------------------------------------------------------

void LocalGameAnalyticsService::OnEnable() {
    Services().Register(static_cast<IGameAnalyticsService&>(*this));
}

void LocalGameAnalyticsService::OnDisable() {
    Services().Unregister(static_cast<const IGameAnalyticsService&>(*this));
}

void LocalGameAnalyticsService::Initialize() {
    const auto& gameAnalytics = Settings().m_GameAnalytics;
    if (gameAnalytics.m_StartupType == StartupType::Stopped) {
        engine::Log::Info("analytics: the game-analytics service is stopped; start ignored");
        return;
    }
    // Stopped has been dealt with above, so whatever is not Ready counts as a failed start.
    if (gameAnalytics.m_StartupType != StartupType::Ready) {
        engine::Log::Warning("analytics: the game-analytics service failed to start");
        return;
    }
    const std::string missing =
        MissingFields({{"m_GameKey", &gameAnalytics.m_GameKey}, {"m_SecretKey", &gameAnalytics.m_SecretKey}});
    if (!missing.empty()) {
        engine::Log::Warning("analytics: the game-analytics service cannot start without {} in its settings",
                             missing);
        return;
    }
    // Nothing sets this back to false: a later call that fails returns earlier and leaves a former
    // success standing. Each successful call records one more "initialize" line.
    m_IsInitialized = true;
    Record(kGameAnalytics, "initialize", {});
}

}  // namespace forcerun

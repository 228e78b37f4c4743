#pragma once
// The outside analytics services, behind interfaces of our own so that the game never depends on
// a vendor's library, and the one place the game finds them. Service components register here
// while they are enabled; tests register fakes.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace forcerun {

/// Event parameters, text keys to text values, in the order they were added (services may care
/// about the order, and the outbox keeps it).
using EventParameters = std::vector<std::pair<std::string, std::string>>;

/// The social-network service with its app-events channel.
class ISocialService {
public:
    using InitCompleteCallback = std::function<void()>;
    using HideGameCallback = std::function<void(bool isGameShown)>;

    virtual ~ISocialService() = default;

    virtual bool IsInitialized() const = 0;
    /// Starts the service. `onInitComplete` is called once, on a later frame and on the main
    /// thread, whether or not the start-up worked (ask IsInitialized then). `onHideGame` is called
    /// whenever the service's own screens hide (false) or show (true) the game.
    virtual void Initialize(InitCompleteCallback onInitComplete, HideGameCallback onHideGame) = 0;
    virtual void ActivateApp() = 0;
    /// `valueToSum`: an amount the service adds up over events; the game sends none.
    virtual void LogAppEvent(std::string_view eventName, std::optional<double> valueToSum,
                             const EventParameters& parameters) = 0;
};

/// The install-attribution service. It starts by itself; the game only keeps its object alive.
class IAttributionService {
public:
    virtual ~IAttributionService() = default;

    virtual bool IsStopped() const = 0;
    virtual void SendEvent(std::string_view eventName, const EventParameters& parameters) = 0;
};

/// The game-analytics service: the game only starts it.
class IGameAnalyticsService {
public:
    virtual ~IGameAnalyticsService() = default;

    virtual void Initialize() = 0;
};

/// One slot per kind of service (use through Singleton<AnalyticsServices>). The first service
/// registered keeps its slot until it unregisters; a second one of the same kind is refused with
/// a warning, so there is never doubt about which one the game talks to.
class AnalyticsServices {
public:
    ISocialService* Social() const { return m_Social; }
    IAttributionService* Attribution() const { return m_Attribution; }
    IGameAnalyticsService* GameAnalytics() const { return m_GameAnalytics; }

    bool Register(ISocialService& service);
    bool Register(IAttributionService& service);
    bool Register(IGameAnalyticsService& service);
    /// Empties the slot when `service` holds it; otherwise nothing happens.
    void Unregister(const ISocialService& service);
    void Unregister(const IAttributionService& service);
    void Unregister(const IGameAnalyticsService& service);

private:
    ISocialService* m_Social = nullptr;
    IAttributionService* m_Attribution = nullptr;
    IGameAnalyticsService* m_GameAnalytics = nullptr;
};

}  // namespace forcerun

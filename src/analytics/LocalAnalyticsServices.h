#pragma once
// The local stand-ins for the three outside analytics services. Each records what it is given in
// the event outbox (EventOutbox.h) and logs it; how each behaves at start-up comes from its
// settings asset (AnalyticsServiceParam), read afresh on every call. Each registers itself with
// Singleton<AnalyticsServices> while it is enabled.

#include "analytics/AnalyticsServiceParam.h"
#include "analytics/AnalyticsServices.h"

#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace forcerun {

/// What the three share: the settings asset and the outbox it names.
class LocalAnalyticsService : public engine::Component {
public:
    std::shared_ptr<AnalyticsServiceParam> m_Settings;

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_Settings", m_Settings);
    }

protected:
    /// The asset, or the class defaults (no ids or keys, so nothing starts) when none is set.
    const AnalyticsServiceParam& Settings() const;
    bool Record(std::string_view service, std::string_view eventName, const EventParameters& parameters,
                std::optional<double> valueToSum = std::nullopt) const;
    void OnCreate() override;
};

class LocalSocialService : public LocalAnalyticsService, public ISocialService {
public:
    bool IsInitialized() const override { return m_IsInitialized; }
    /// The start-up result arrives on the first frame after this call, from OnUpdate.
    void Initialize(InitCompleteCallback onInitComplete, HideGameCallback onHideGame) override;
    void ActivateApp() override;
    void LogAppEvent(std::string_view eventName, std::optional<double> valueToSum,
                     const EventParameters& parameters) override;

    /// The service's own screens hide (false) or show (true) the game: forwarded to the callback
    /// given at start-up. There are no such screens on the desktop; tools and tests use this.
    void SetGameShown(bool isGameShown);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    bool m_IsInitialized = false;
    int m_RequestFrame = 0;
    std::vector<InitCompleteCallback> m_PendingCompletions;
    HideGameCallback m_OnHideGame;
};

class LocalAttributionService : public LocalAnalyticsService, public IAttributionService {
public:
    /// Stopped by its settings, or for want of an app id or dev key.
    bool IsStopped() const override;
    void SendEvent(std::string_view eventName, const EventParameters& parameters) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class LocalGameAnalyticsService : public LocalAnalyticsService, public IGameAnalyticsService {
public:
    void Initialize() override;
    /// A start has succeeded (for tools and tests; the game never asks).
    bool IsInitialized() const { return m_IsInitialized; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool m_IsInitialized = false;
};

}  // namespace forcerun

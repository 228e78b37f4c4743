// The level-clear event through EventSender, with fake services in the registry.

#include "analytics/AnalyticsServices.h"
#include "analytics/EventSender.h"

#include "foundation/Singleton.h"
#include "engine/core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace forcerun {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives EventSender with two fake services placed in the process-wide AnalyticsServices registry.
// Each fake appends what it is asked to send to one shared journal, so a test sees the order
// across both services as well as the contents. The cases cover a full send, a refusal when either
// service is absent or not ready, and how the registry holds a slot. A LogCapture opened just
// before the calls under test checks the lines they log. The fixture resets registry and journal
// before each test, because both outlive a single test.
struct Sent {
    std::string service;
    std::string event;
    std::optional<double> valueToSum;
    EventParameters parameters;
    friend bool operator==(const Sent&, const Sent&) = default;
};

// One function-local static for both fakes, so entries keep the order of the calls across
// services. It lives as long as the process and must be cleared by whoever starts a new case.
std::vector<Sent>& Journal() {
    static std::vector<Sent> journal;
    return journal;
}

class FakeSocial : public ISocialService {
public:
    bool initialized = true;
    mutable int asked = 0;
    bool IsInitialized() const override {
        ++asked;
        return initialized;
    }
    // The callbacks are dropped and never run, so readiness changes through the `initialized` flag
    // alone.
    void Initialize(InitCompleteCallback, HideGameCallback) override {}
    void ActivateApp() override {}
    void LogAppEvent(std::string_view name, std::optional<double> value,
                     const EventParameters& params) override {
        // The name is copied into a string, so the entry does not depend on the caller's buffer
        // after the call.
        Journal().push_back({"social", std::string(name), value, params});
    }
};

class FakeAttribution : public IAttributionService {
public:
    // Readiness is the inverse of this flag: a fake left at its default counts as ready.
    bool stopped = false;
    mutable int asked = 0;
    bool IsStopped() const override {
        ++asked;
        return stopped;
    }
    void SendEvent(std::string_view name, const EventParameters& params) override {
        // This interface carries no value to sum, so the entry holds nullopt and both kinds of
        // event compare through the same struct.
        Journal().push_back({"attribution", std::string(name), std::nullopt, params});
    }
};

// Compared as a whole text, so it has to match the logged line character for character.
constexpr const char* kNotReady = "Faild to SendLevelClear(), Not ready to send an event.";

class EventSenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Singleton<AnalyticsServices>::ResetInstanceForTesting();
        Journal().clear();
    }
    // Runs while the fixture's own fakes still exist, so the registry does not go on pointing at
    // them once they are destroyed.
    void TearDown() override { Singleton<AnalyticsServices>::ResetInstanceForTesting(); }

    AnalyticsServices& Services() { return Singleton<AnalyticsServices>::Instance(); }
    FakeSocial social;
    FakeAttribution attribution;
};

TEST_F(EventSenderTest, BothReadySendsTheTwoEventsInOrderWithTheLevelAndScoreAsText) {
    Services().Register(social);
    Services().Register(attribution);
    // Zero, an ordinary pair, and a negative level with the largest 32-bit score: the numbers must
    // arrive as plain decimal text, such as "-3" and "2147483647".
    const std::pair<int, int> cases[] = {{0, 0}, {12, 345}, {-3, 2147483647}};
    for (const auto& [level, score] : cases) {
        Journal().clear();
        engine::LogCapture log;
        const std::string l = std::to_string(level);
        const std::string s = std::to_string(score);
        ASSERT_TRUE(EventSender::Instance().IsReady());
        EXPECT_TRUE(EventSender::Instance().SendLevelClear(level, score));
        EXPECT_THAT(
            Journal(),
            ElementsAre(
                Sent{"social", "fb_mobile_level_achieved", std::nullopt, {{"fb_level", l}}},
                Sent{"attribution", "af_level_achieved", std::nullopt, {{"af_level", l}, {"af_score", s}}}))
            << level << ", " << score;
        // ElementsAre takes the whole list, so an additional Info line would fail as well as a
        // missing one.
        EXPECT_THAT(log.Texts(engine::LogLevel::Info),
                    ElementsAre("SocialEventSender: LogAppEvent(fb_mobile_level_achieved)",
                                "AttributionEventSender: SendEvent(af_level_achieved)"));
        EXPECT_THAT(log.Texts(engine::LogLevel::Error), IsEmpty());
    }
}

TEST_F(EventSenderTest, AnySenderNotReadyMeansNothingIsSentAndOneError) {
    struct Case {
        const char* name;
        bool socialThere, socialInitialized, attributionThere, attributionStopped;
        bool attributionAsked;  // readiness is asked in order and stops at the first "no"
    };
    const Case cases[] = {
        {"social not initialised", true, false, true, false, false},
        {"no social service", false, false, true, false, false},
        {"attribution stopped", true, true, true, true, true},
        {"no attribution service", true, true, false, false, false},
    };
    for (const Case& c : cases) {
        // Called by hand to empty the registry and journal between cases; otherwise services
        // registered for one case would still be there in the next.
        SetUp();
        social.initialized = c.socialInitialized;
        attribution.stopped = c.attributionStopped;
        attribution.asked = 0;
        if (c.socialThere)
            Services().Register(social);
        if (c.attributionThere)
            Services().Register(attribution);
        engine::LogCapture log;
        EXPECT_FALSE(EventSender::Instance().IsReady()) << c.name;
        // Checked before SendLevelClear, so the count comes from IsReady alone. With social not
        // initialised, attribution is registered and ready, yet its count stays 0.
        EXPECT_EQ(attribution.asked > 0, c.attributionAsked) << c.name;
        EXPECT_FALSE(EventSender::Instance().SendLevelClear(0, 0)) << c.name;
        EXPECT_THAT(Journal(), IsEmpty()) << c.name;
        // The capture spans both calls, so the single error also shows that IsReady logs none of
        // its own.
        EXPECT_THAT(log.Texts(engine::LogLevel::Error), ElementsAre(kNotReady)) << c.name;
        EXPECT_THAT(log.Texts(engine::LogLevel::Info), IsEmpty()) << c.name;
    }
}

TEST_F(EventSenderTest, RegistryKeepsTheFirstServiceOfAKindUntilItLeaves) {
    FakeSocial second;
    engine::LogCapture log;
    EXPECT_TRUE(Services().Register(social));
    EXPECT_FALSE(Services().Register(second));
    EXPECT_THAT(
        log.Texts(engine::LogLevel::Warning),
        ElementsAre("analytics: a social-network service is already registered; the second one is not used"));
    EXPECT_EQ(Services().Social(), &social);
    // `second` was refused, so removing it must leave the slot with `social`.
    Services().Unregister(second);
    EXPECT_EQ(Services().Social(), &social) << "only the holder empties its slot";
    Services().Unregister(social);
    EXPECT_EQ(Services().Social(), nullptr);
    EXPECT_TRUE(Services().Register(second));
    EXPECT_EQ(Services().Social(), &second);
}

}  // namespace
}  // namespace forcerun

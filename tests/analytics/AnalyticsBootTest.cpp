// The analytics services started from a boot scene, frame by frame, read back from the outbox.

#include "analytics/AnalyticsServiceParam.h"
#include "analytics/AnalyticsServices.h"
#include "analytics/EventOutbox.h"
#include "analytics/EventSender.h"
#include "analytics/GameStatsInitialize.h"
#include "analytics/LocalAnalyticsServices.h"
#include "analytics/SocialSdkInitialize.h"

#include "foundation/Singleton.h"
#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <fstream>
#include <regex>
#include <sstream>

namespace forcerun {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using StartupType = AnalyticsServiceParam::StartupType;
namespace fs = std::filesystem;

/// Does at its start what the boot scene's controller does with these components.
class TestBootScene : public engine::Component {
public:
    // OnStart() dereferences these three references without a check, so a scene that uses this
    // component has to set them all.
    engine::Ref<GameStatsInitialize> m_gameStatsInitialize;
    engine::Ref<SocialSdkInitialize> m_socialSdkInitialize;
    engine::Ref<engine::SceneObject> m_AttributionObject;

    // The base class visits its own fields first. The strings are the names under which the
    // references are visited, so renaming a member here also means renaming it wherever the scene
    // data uses that name.
    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_gameStatsInitialize", m_gameStatsInitialize);
        v("m_socialSdkInitialize", m_socialSdkInitialize);
        v("m_AttributionObject", m_AttributionObject);
    }

protected:
    // Runs in the first frame, not inside Application::Start(), which is why the tests step once
    // before they look for results. Launching the social service first does not make it first in
    // the outbox: its answer comes a frame later, after the game-analytics record has been
    // written.
    void OnStart() override {
        m_socialSdkInitialize->Launch();
        engine::DontDestroyOnLoad(*m_AttributionObject);
        m_gameStatsInitialize->Launch();
    }
};

}  // namespace
}  // namespace forcerun

ENGINE_REGISTER_COMPONENT_AS(forcerun::TestBootScene, "TestBootScene")

namespace forcerun {
namespace {

constexpr const char* kInitFailed = "SocialSdkInitialize: the social-network service failed to initialize";
// Kept letter for letter as it is logged, because the tests count log lines against this text.
constexpr const char* kNotReady = "Faild to SendLevelClear(), Not ready to send an event.";

class AnalyticsBootTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for tests within one process. A folder left by an earlier process with the same id
        // is removed below.
        static int counter = 0;
        m_Root = fs::temp_directory_path() /
                 ("forcerun-analytics-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(m_Root);
        m_DataDir = m_Root / "data";
        // The singleton outlives a fixture, so it is reset both before the application is built
        // and after it is gone; no test then sees services from another one.
        Singleton<AnalyticsServices>::ResetInstanceForTesting();
        NewApp();
    }
    void TearDown() override {
        // The application goes first, while its data folder still exists. Only then is the
        // process-wide data path cleared and the folder deleted.
        m_App.reset();
        engine::Files::SetPersistentDataPath({});
        fs::remove_all(m_Root);
        Singleton<AnalyticsServices>::ResetInstanceForTesting();
    }

    /// A fresh application whose settings asset is loaded (and may be changed) before the boot
    /// scene, which then shares it.
    void NewApp() {
        // Destroys the old application before the new one is constructed. Assigning the new
        // pointer alone would construct first and destroy second, leaving two applications alive
        // at once for a moment.
        m_App.reset();
        engine::AppSettings settings;
        settings.headless = true;
        settings.assetsRoot = FORCERUN_TEST_ASSETS_DIR;
        settings.dataDir = m_DataDir;
        m_App = std::make_unique<engine::Application>(settings);
        // Tests edit this object between NewApp() and Start(). A later NewApp() loads it again, so
        // edits have to be repeated for each application.
        m_Settings = m_App->GetWorld().Assets().Load<AnalyticsServiceParam>("params/AnalyticsSettings");
        ASSERT_TRUE(m_Settings);
    }
    void Start() { ASSERT_TRUE(m_App->Start()); }

    template <class T>
    T* Find() {
        return engine::FindFirstObjectOfType<T>();
    }
    LocalSocialService* Social() { return Find<LocalSocialService>(); }

    // Reads the file name from the settings at each call, so it follows a test that changes the
    // name.
    fs::path OutboxPath() const { return m_DataDir / m_Settings->m_OutboxFileName; }
    // A file that does not exist gives an empty string: the stream fails to open and nothing is
    // copied. OutboxLines() and OutboxEvents() are then empty too, which is how a test sees that
    // nothing was recorded.
    std::string OutboxText() const {
        std::ifstream in(OutboxPath(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The ordered JSON type keeps keys in the order they were written, which the key-order and
    // dump() comparisons depend on. Each line must be a complete JSON value: parse() throws on a
    // broken or blank one, and the test fails.
    std::vector<nlohmann::ordered_json> OutboxLines() const {
        std::vector<nlohmann::ordered_json> lines;
        std::istringstream in(OutboxText());
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::ordered_json::parse(line));
        return lines;
    }
    /// "service/event" of every outbox line.
    std::vector<std::string> OutboxEvents() const {
        std::vector<std::string> events;
        for (const auto& line : OutboxLines())
            events.push_back(line["service"].get<std::string>() + "/" + line["event"].get<std::string>());
        return events;
    }

    fs::path m_Root, m_DataDir;
    std::unique_ptr<engine::Application> m_App;
    std::shared_ptr<AnalyticsServiceParam> m_Settings;
};

TEST_F(AnalyticsBootTest, BootStartsTheServicesAndTheLevelClearReachesTheOutbox) {
    Start();
    m_App->Step();  // the boot controller launches in its first frame
    ASSERT_TRUE(Social());
    EXPECT_FALSE(Social()->IsInitialized()) << "the start-up answer comes on a later frame";
    // Readiness waits for the social service, so it is still false here although game analytics
    // has already recorded its start.
    EXPECT_FALSE(EventSender::Instance().IsReady());
    EXPECT_THAT(OutboxEvents(), ElementsAre("game_analytics/initialize"));

    m_App->Step();
    EXPECT_TRUE(Social()->IsInitialized());
    EXPECT_THAT(OutboxEvents(), ElementsAre("game_analytics/initialize", "social/activate_app"));
    ASSERT_TRUE(EventSender::Instance().IsReady());
    EXPECT_TRUE(EventSender::Instance().SendLevelClear(0, 0));

    const auto lines = OutboxLines();
    // Two start-up records plus two for the level clear, one to each of social and attribution.
    // Game analytics gets none for it.
    ASSERT_EQ(lines.size(), 4u);
    // regex_match must cover the whole string, so a local offset in place of the final Z, or a
    // fraction that is not three digits long, fails.
    const std::regex utc(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (const auto& line : lines) {
        std::vector<std::string> keys;
        for (const auto& item : line.items())
            keys.push_back(item.key());
        EXPECT_THAT(keys, ElementsAre("service", "event", "parameters", "time")) << line.dump();
        EXPECT_TRUE(std::regex_match(line["time"].get<std::string>(), utc)) << line.dump();
    }
    // Social is written before attribution. Both pass the numbers on as JSON strings, so level 0
    // appears as "0", and attribution alone adds the score.
    EXPECT_EQ(lines[2]["service"], "social");
    EXPECT_EQ(lines[2]["event"], "fb_mobile_level_achieved");
    EXPECT_EQ(lines[2]["parameters"].dump(), R"({"fb_level":"0"})");
    EXPECT_EQ(lines[3]["service"], "attribution");
    EXPECT_EQ(lines[3]["event"], "af_level_achieved");
    EXPECT_EQ(lines[3]["parameters"].dump(), R"({"af_level":"0","af_score":"0"})");

    // The services outlive the boot scene, and the event still goes out after the switch.
    m_App->GetWorld().RequestSceneLoad(1);
    // The requested scene becomes active during this step, not in the request itself.
    m_App->Step();
    ASSERT_EQ(m_App->GetWorld().ActiveScene().Name(), "Next");
    auto& persistent = m_App->GetWorld().PersistentScene();
    std::vector<std::string> survivors;
    for (std::size_t i = 0; i < persistent.RootCount(); ++i)
        survivors.push_back(persistent.Root(i).Name());
    EXPECT_THAT(survivors, ::testing::UnorderedElementsAre("SocialSdk", "Attribution", "GameStats"));
    EXPECT_TRUE(EventSender::Instance().SendLevelClear(0, 0));
    // The four earlier lines plus two for the second level clear. The scene switch added none, so
    // the surviving services did not start again.
    EXPECT_EQ(OutboxLines().size(), 6u);
}

// The table shows that readiness needs social to be Ready and attribution not to be Stopped; game
// analytics has no say. A failing attribution service still counts as ready and loses only its own
// event. When not ready, nothing is sent at all: with attribution stopped, social has recorded
// activate_app but gets no level event.
TEST_F(AnalyticsBootTest, StartupModesDecideReadinessAndWhatIsRecorded) {
    struct Case {
        const char* name;
        StartupType social, attribution, gameAnalytics;
        bool ready;
        std::vector<std::string> events;  // after one SendLevelClear(0, 0)
        const char* extraLine;            // info or warning the case must log once, if any
    };
    const Case cases[] = {
        {"all ready",
         StartupType::Ready,
         StartupType::Ready,
         StartupType::Ready,
         true,
         {"game_analytics/initialize", "social/activate_app", "social/fb_mobile_level_achieved",
          "attribution/af_level_achieved"},
         nullptr},
        {"social failing",
         StartupType::Failing,
         StartupType::Ready,
         StartupType::Ready,
         false,
         {"game_analytics/initialize"},
         kInitFailed},
        {"social stopped",
         StartupType::Stopped,
         StartupType::Ready,
         StartupType::Ready,
         false,
         {"game_analytics/initialize"},
         "analytics: the social-network service is stopped; its start-up will not complete"},
        {"attribution stopped",
         StartupType::Ready,
         StartupType::Stopped,
         StartupType::Ready,
         false,
         {"game_analytics/initialize", "social/activate_app"},
         nullptr},
        {"attribution failing",
         StartupType::Ready,
         StartupType::Failing,
         StartupType::Ready,
         true,
         {"game_analytics/initialize", "social/activate_app", "social/fb_mobile_level_achieved"},
         "analytics: the install-attribution service failed to deliver event af_level_achieved"},
        {"game analytics stopped",
         StartupType::Ready,
         StartupType::Ready,
         StartupType::Stopped,
         true,
         {"social/activate_app", "social/fb_mobile_level_achieved", "attribution/af_level_achieved"},
         "analytics: the game-analytics service is stopped; start ignored"},
        {"game analytics failing",
         StartupType::Ready,
         StartupType::Ready,
         StartupType::Failing,
         true,
         {"social/activate_app", "social/fb_mobile_level_achieved", "attribution/af_level_achieved"},
         "analytics: the game-analytics service failed to start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case compares the whole outbox, so records of the case before must be gone.
        fs::remove_all(m_DataDir);
        NewApp();
        // The modes are set before Start(), because the services start up from these settings in
        // the first frames.
        m_Settings->m_Social.m_StartupType = c.social;
        m_Settings->m_Attribution.m_StartupType = c.attribution;
        m_Settings->m_GameAnalytics.m_StartupType = c.gameAnalytics;
        engine::LogCapture log;
        Start();
        // The social answer arrives in the second frame, so three frames are enough for every
        // start-up that will complete.
        m_App->Step(3);
        EXPECT_EQ(EventSender::Instance().IsReady(), c.ready);
        EXPECT_EQ(EventSender::Instance().SendLevelClear(0, 0), c.ready);
        EXPECT_THAT(OutboxEvents(), ElementsAreArray(c.events));
        // A refused send logs one error, and an accepted one logs none.
        EXPECT_EQ(log.Count(engine::LogLevel::Error, kNotReady), c.ready ? 0u : 1u);
        EXPECT_EQ(log.Count(engine::LogLevel::Info, kInitFailed), c.social == StartupType::Failing ? 1u : 0u);
        if (c.extraLine != nullptr) {
            // The extra line may be at either level, so both counts are added. The sum must be
            // exactly one, so a repeated message fails as well.
            EXPECT_EQ(log.Count(engine::LogLevel::Info, c.extraLine) +
                          log.Count(engine::LogLevel::Warning, c.extraLine),
                      1u);
        }
    }
}

// SetUp() has built the application but not started it, so the fields can still be cleared here.
// One required field is emptied per service.
TEST_F(AnalyticsBootTest, MissingIdsOrKeysKeepEachServiceFromStartingAndNameOnlyTheField) {
    m_Settings->m_Social.m_AppId.clear();
    m_Settings->m_Attribution.m_DevKey.clear();
    m_Settings->m_GameAnalytics.m_SecretKey.clear();
    engine::LogCapture log;
    Start();
    m_App->Step(3);
    EXPECT_FALSE(Social()->IsInitialized());
    EXPECT_TRUE(Find<LocalAttributionService>()->IsStopped());
    EXPECT_FALSE(Find<LocalGameAnalyticsService>()->IsInitialized());
    // The order is checked too. Social is launched first but warns last. Each message names the
    // missing field, not any value.
    EXPECT_THAT(
        log.Texts(engine::LogLevel::Warning),
        ElementsAre(
            "analytics: the install-attribution service cannot start without m_DevKey in its settings",
            "analytics: the game-analytics service cannot start without m_SecretKey in its settings",
            "analytics: the social-network service cannot start without m_AppId in its settings"));
    // A missing id reaches the start-up component as an ordinary failed initialization, with the
    // same message as the Failing mode.
    EXPECT_EQ(log.Count(engine::LogLevel::Info, kInitFailed), 1u);
    EXPECT_THAT(OutboxEvents(), IsEmpty());
}

TEST_F(AnalyticsBootTest, IdsAndKeysNeverReachTheLogOrTheOutbox) {
    // These are copies, taken before the loop replaces the settings object. They stay valid for
    // the search at the end because each NewApp() loads the same asset.
    const std::vector<std::string> secrets = {
        m_Settings->m_Social.m_AppId,          m_Settings->m_Social.m_ClientToken,
        m_Settings->m_Attribution.m_AppId,     m_Settings->m_Attribution.m_DevKey,
        m_Settings->m_GameAnalytics.m_GameKey, m_Settings->m_GameAnalytics.m_SecretKey};
    // An empty string is found at position 0 of any text, so an empty value would make the
    // searches below fail without telling anything.
    for (const auto& secret : secrets)
        ASSERT_FALSE(secret.empty());
    engine::LogCapture log;
    std::string outbox;
    for (const StartupType mode : {StartupType::Ready, StartupType::Stopped, StartupType::Failing}) {
        fs::remove_all(m_DataDir);
        NewApp();
        m_Settings->m_Social.m_StartupType = mode;
        // Attribution takes Ready, Failing, Failing over the three rounds, while the other two
        // services take Ready, Stopped, Failing.
        m_Settings->m_Attribution.m_StartupType = mode == StartupType::Ready ? mode : StartupType::Failing;
        m_Settings->m_GameAnalytics.m_StartupType = mode;
        Start();
        m_App->Step(3);
        // The result is ignored on purpose: in the rounds where social is not Ready the send is
        // refused, and the message that causes is searched too.
        EventSender::Instance().SendLevelClear(7, 9);
        Find<GameStatsInitialize>()->OnTrackingAuthorized();
        // Collected before the next round deletes the data folder.
        outbox += OutboxText();
    }
    // Without any records, the search for ids in the outbox would prove nothing.
    ASSERT_FALSE(outbox.empty());
    std::string logged;
    // The line break between messages stops a match from being made up of the end of one and the
    // start of the next.
    for (const auto& line : log.Lines())
        logged += line.text + "\n";
    for (const auto& secret : secrets) {
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
        EXPECT_EQ(outbox.find(secret), std::string::npos) << secret;
    }
}

TEST_F(AnalyticsBootTest, LaunchAfterStartUpActivatesAtOnceAndLateCallbacksFindNoDestroyedComponent) {
    Start();
    m_App->Step(2);
    ASSERT_TRUE(Social()->IsInitialized());
    // No step follows, so the second activate_app below can only have been written inside this
    // call.
    Find<SocialSdkInitialize>()->Launch();
    EXPECT_THAT(OutboxEvents(),
                ElementsAre("game_analytics/initialize", "social/activate_app", "social/activate_app"))
        << "already initialised: the app is activated in the call";

    // A start-up component destroyed before the answer arrives: the answer goes nowhere.
    fs::remove_all(m_DataDir);
    NewApp();
    Start();
    // The component still exists when the first frame runs OnStart(), so the launch goes through,
    // and it is gone before the answer in the second frame. The service itself still becomes
    // initialized; just the activate_app that the component would have caused is absent.
    engine::Destroy(*Find<SocialSdkInitialize>());  // gone at the end of the frame that launches it
    m_App->Step(3);
    EXPECT_TRUE(Social()->IsInitialized());
    EXPECT_THAT(OutboxEvents(), ElementsAre("game_analytics/initialize"));
}

TEST_F(AnalyticsBootTest, TheSocialServiceRecordsAValueToSumOnlyWhenGivenOne) {
    Start();
    m_App->Step(2);
    Social()->LogAppEvent("purchase", 2.5, {{"item", "gate"}});
    const auto lines = OutboxLines();
    // Index 0 is the game-analytics start, 1 is activate_app and 2 is the purchase logged here.
    // The activation was given no sum, so its line must lack the key entirely rather than hold a
    // zero.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2]["value_to_sum"], 2.5);
    EXPECT_EQ(lines[2]["parameters"].dump(), R"({"item":"gate"})");
    EXPECT_FALSE(lines[1].contains("value_to_sum"));
}

TEST_F(AnalyticsBootTest, HiddenGameStandsStillUntilShownAgain) {
    Start();
    m_App->Step(2);
    Social()->SetGameShown(false);
    // The time scale changes in the call, but the delta time is that of a frame, so a step is
    // needed before it shows the change.
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    m_App->Step();
    EXPECT_EQ(engine::Time::DeltaTime(), 0.0f);
    Social()->SetGameShown(true);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

    auto* init = Find<SocialSdkInitialize>();
    // Despite the method's name, true means the game is shown: ending on true leaves the time
    // scale at 1.
    init->OnHideGame(false);
    init->OnHideGame(true);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    m_App->Step();
    // Headless frames advance by the fixed step, so a full step here shows that time runs at
    // normal speed again.
    EXPECT_FLOAT_EQ(engine::Time::DeltaTime(), m_App->Settings().fixedDeltaTime);
}

TEST_F(AnalyticsBootTest, EveryTrackingAnswerStartsTheGameAnalyticsServiceAgain) {
    Start();
    m_App->Step();
    auto* stats = Find<GameStatsInitialize>();
    ASSERT_TRUE(stats);
    stats->OnTrackingNotDetermined();
    stats->OnTrackingRestricted();
    stats->OnTrackingDenied();
    stats->OnTrackingAuthorized();
    // One start from the boot launch and one for each of the four answers. Being started already
    // does not suppress a further start, and a denied answer counts like an authorized one.
    EXPECT_THAT(OutboxEvents(), ElementsAre("game_analytics/initialize", "game_analytics/initialize",
                                            "game_analytics/initialize", "game_analytics/initialize",
                                            "game_analytics/initialize"));
}

TEST_F(AnalyticsBootTest, AnOutboxThatCannotBeWrittenIsAnErrorAndTheGameGoesOn) {
    // The first three names are refused before any file is touched: two contain a path and one is
    // empty. The last is a plain name, but a folder already has it, so opening the file fails with
    // the system's own error text.
    const std::pair<std::string, std::string> cases[] = {
        {"../escape.jsonl",
         R"(analytics: the outbox file name "../escape.jsonl" is not a plain file name; event initialize not recorded)"},
        {"sub/inner.jsonl",
         R"(analytics: the outbox file name "sub/inner.jsonl" is not a plain file name; event initialize not recorded)"},
        {"", R"(analytics: the outbox file name "" is not a plain file name; event initialize not recorded)"},
        {"folder.jsonl", "analytics: cannot write the outbox \"" + (m_DataDir / "folder.jsonl").string() +
                             "\": Is a directory"},
    };
    for (const auto& [name, error] : cases) {
        SCOPED_TRACE(name);
        fs::remove_all(m_Root);
        // Creates the data folder as well as the folder that blocks the last case. It is made for
        // every case, though just the last one uses its name.
        fs::create_directories(m_DataDir / "folder.jsonl");
        NewApp();
        m_Settings->m_OutboxFileName = name;
        engine::LogCapture log;
        Start();
        // The second frame is needed for the social service to answer; before that the send below
        // would be refused.
        m_App->Step(2);
        // Stops the test before an empty list is indexed. The first error belongs to the
        // game-analytics start, the earliest record, which is why the expected texts name the
        // event initialize.
        ASSERT_FALSE(log.Texts(engine::LogLevel::Error).empty());
        EXPECT_EQ(log.Texts(engine::LogLevel::Error)[0], error);
        EXPECT_TRUE(EventSender::Instance().SendLevelClear(0, 0))
            << "recording is not what readiness is about";
        // Where "../escape.jsonl" would land if it were joined to the data folder: one level up,
        // in the root. Likewise, no "sub" folder may be created for the second name.
        EXPECT_FALSE(fs::exists(m_Root / "escape.jsonl"));
        EXPECT_FALSE(fs::exists(m_DataDir / "sub"));
    }
}

// Uses the default assets root rather than the test assets of the fixture, so it checks the
// settings the game itself loads. The world is built before the load, and no application or frame
// is involved.
TEST(AnalyticsShippedSettings, LoadAndLetEveryServiceStart) {
    engine::World world(engine::Application::DefaultAssetsRoot());
    const auto settings = engine::Assets::Load<AnalyticsServiceParam>("params/AnalyticsSettings");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->m_Social.m_StartupType, StartupType::Ready);
    EXPECT_EQ(settings->m_Attribution.m_StartupType, StartupType::Ready);
    EXPECT_EQ(settings->m_GameAnalytics.m_StartupType, StartupType::Ready);
    // Each of these fields needs a value, since the shipped modes are all Ready and an empty
    // required id or key keeps a service from starting.
    for (const std::string* value :
         {&settings->m_Social.m_AppId, &settings->m_Social.m_ClientToken, &settings->m_Attribution.m_AppId,
          &settings->m_Attribution.m_DevKey, &settings->m_GameAnalytics.m_GameKey,
          &settings->m_GameAnalytics.m_SecretKey})
        EXPECT_FALSE(value->empty());
    // Constructs an outbox from the shipped file name and checks that it yields a path.
    EXPECT_FALSE(EventOutbox(settings->m_OutboxFileName).Path().empty());
}

}  // namespace
}  // namespace forcerun

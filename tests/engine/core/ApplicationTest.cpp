#include "TestComponents.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine::test {
namespace {

using ::testing::ElementsAre;

// Start-up hooks are process-wide; this one only notes itself while a test asks it to.
bool g_NoteStartup = false;
void NoteStartup() {
    if (g_NoteStartup)
        Journal().push_back("startup hook");
}
// The registration holds for the whole process, so this hook runs whenever an application here
// starts. The flag keeps it quiet for tests outside this fixture.
ENGINE_STARTUP_HOOK(NoteStartup)

AppSettings TestSettings(std::string initialScene = {}) {
    AppSettings settings;
    settings.headless = true;
    settings.assetsRoot = FORCERUN_TEST_ASSETS_DIR "/world";
    settings.initialScene = std::move(initialScene);
    return settings;
}

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Journal().clear();
        g_NoteStartup = true;
    }
    void TearDown() override { g_NoteStartup = false; }
};

TEST_F(ApplicationTest, StartLoadsTheFirstSceneThenRunsStartupHooksBeforeAnyStart) {
    Application app(TestSettings());
    ASSERT_TRUE(app.Start());
    EXPECT_EQ(app.GetWorld().ActiveScene().Name(), "First");
    // The last entry after Start is the hook's, which shows that it ran after the scene had
    // loaded. The counts around the first step show that OnStart waits for a frame.
    EXPECT_EQ(Journal().back(), "startup hook");
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "first:OnStart"), 0);
    app.Step();
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "first:OnStart"), 1);
    EXPECT_TRUE(app.Start()) << "a second start does nothing";
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "startup hook"), 1);
}

TEST_F(ApplicationTest, InitialSceneByNameOrIndex) {
    const std::pair<const char*, const char*> cases[] = {
        {"Second", "Second"}, {"1", "Second"}, {"0", "First"}};
    for (const auto& [wanted, loaded] : cases) {
        // Each application is destroyed at the end of its round, so the next one starts on its
        // own.
        Application app(TestSettings(wanted));
        ASSERT_TRUE(app.Start()) << wanted;
        EXPECT_EQ(app.GetWorld().ActiveScene().Name(), loaded) << wanted;
    }
    LogCapture log;
    Application app(TestSettings("Nowhere"));
    EXPECT_FALSE(app.Start());
    EXPECT_THAT(log.Texts(LogLevel::Error), ElementsAre("no scene named 'Nowhere' in the scene list"));
}

TEST_F(ApplicationTest, MissingSceneListMeansNothingToRun) {
    LogCapture log;
    AppSettings settings = TestSettings();
    settings.assetsRoot = FORCERUN_TEST_ASSETS_DIR "/resources";
    Application app(settings);
    // Run is called without Start, so loading the scene list happens within it. A failed start
    // comes back as status 1 with a single error and no frames.
    EXPECT_EQ(app.Run(), 1);
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_THAT(log.Texts(LogLevel::Error)[0], ::testing::HasSubstr("scene list"));
}

TEST_F(ApplicationTest, RunPlaysTheRequestedFramesWithTheFixedDelta) {
    struct Clock : Component {
        std::vector<float> deltas;
        void OnUpdate() override { deltas.push_back(Time::DeltaTime()); }
    };
    AppSettings settings = TestSettings("Second");
    settings.frames = 4;
    settings.fixedDeltaTime = 0.05f;
    Application app(settings);
    ASSERT_TRUE(app.Start());
    // The component is added after Start because the world exists only from then on. Run then
    // carries on with the application already started.
    Clock* clock = SceneObject::Create("Clock")->AddComponent<Clock>();
    Time::SetTimeScale(0.5f);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(Time::FrameCount(), 4);
    // The scaled delta is 0.05 * 0.5 = 0.025 for each of the four frames. The fixed delta makes
    // this independent of how fast the test runs.
    EXPECT_THAT(clock->deltas, ElementsAre(0.025f, 0.025f, 0.025f, 0.025f));
    Time::SetTimeScale(1.0f);
}

TEST_F(ApplicationTest, FrameSettingsAreHeldForTheWindow) {
    Application app(TestSettings());
    // The setters are static and work before Start and without a window. The test checks only that
    // the values are kept.
    Application::SetVSyncCount(0);
    Application::SetTargetFrameRate(60);
    EXPECT_EQ(Application::VSyncCount(), 0);
    EXPECT_EQ(Application::TargetFrameRate(), 60);
}

TEST_F(ApplicationTest, PhaseHandlersRunInFrameOrder) {
    struct Updater : Component {
        void OnUpdate() override { Journal().push_back("update"); }
    };
    Application app(TestSettings("Second"));
    ASSERT_TRUE(app.Start());
    SceneObject::Create("U")->AddComponent<Updater>();
    // Dropping the entries made while loading leaves only what the two stepped frames write.
    Journal().clear();
    // The handlers are added out of phase order on purpose. If they ran in the order of
    // registration, the expected list could not match.
    app.AddPhaseHandler(FramePhase::EndOfFrame, [] { Journal().push_back("end"); });
    app.AddPhaseHandler(FramePhase::Physics, [] { Journal().push_back("physics"); });
    app.AddPhaseHandler(FramePhase::Input, [] { Journal().push_back("input"); });
    app.AddPhaseHandler(FramePhase::Render, [] { Journal().push_back("render"); });
    app.AddPhaseHandler(FramePhase::Animation, [] { Journal().push_back("animation"); });
    app.Step(2);
    // Headless: no rendering. The updater starts in the first frame.
    EXPECT_THAT(Journal(),
                ElementsAre("input", "physics", "second:OnStart", "second:OnUpdate", "update", "animation",
                            "second:OnLateUpdate", "end", "input", "physics", "second:OnUpdate", "update",
                            "animation", "second:OnLateUpdate", "end"));
}

// A window stand-in: notes where the frame calls it, and can pause the game from its event pump
// as a window losing focus does.
struct NotingHost final : IFrameHost {
    bool drawThisFrame = true;
    bool pauseOnNextPump = false;
    int waits = 0;
    void BeginFrame() override {
        Journal().push_back("host:events");
        if (pauseOnNextPump)
            Application::Current()->SetPaused(true);
    }
    bool BeginRender() override {
        Journal().push_back("host:draw");
        return drawThisFrame;
    }
    void EndRender() override { Journal().push_back("host:present"); }
    void EndFrame() override { Journal().push_back("host:limit"); }
    void WaitWhilePaused() override { ++waits; }
    bool UsesRealTime() const override { return realTime; }
    bool ShowStartFailure(const std::string& why) override {
        shown.push_back(why);
        return turnsShown-- > 0;
    }
    int turnsShown = 0;  // turns the failure stays up before the player closes it
    bool realTime = false;  // a window's frames take the time they took
    std::vector<std::string> shown;
};

TEST_F(ApplicationTest, FrameHostPumpsBeforeInputHandlersDrawsAroundRenderHandlersAndLimitsLast) {
    Application app(TestSettings("Second"));
    NotingHost host;
    app.SetFrameHost(&host);
    ASSERT_TRUE(app.Start());
    // This step uses up the scene's OnStart, so the list below shows an ordinary frame.
    app.Step();
    Journal().clear();
    app.AddPhaseHandler(FramePhase::Input, [] { Journal().push_back("input"); });
    app.AddPhaseHandler(FramePhase::Render, [] { Journal().push_back("render"); });
    app.AddPhaseHandler(FramePhase::EndOfFrame, [] { Journal().push_back("end"); });
    app.Step();
    EXPECT_THAT(Journal(), ElementsAre("host:events", "input", "second:OnUpdate", "second:OnLateUpdate",
                                       "host:draw", "render", "host:present", "end", "host:limit"));
    // A host with nothing to draw this frame skips the render phase.
    host.drawThisFrame = false;
    Journal().clear();
    app.Step();
    EXPECT_THAT(Journal(), ElementsAre("host:events", "input", "second:OnUpdate", "second:OnLateUpdate",
                                       "host:draw", "end", "host:limit"));
}

TEST_F(ApplicationTest, PausedGameRunsNoFramesKeepsItsTimeScaleAndResumes) {
    Application app(TestSettings("Second"));
    NotingHost host;
    app.SetFrameHost(&host);
    ASSERT_TRUE(app.Start());
    std::vector<bool> changes;
    app.OnPauseChanged().Add([&changes](bool paused) { changes.push_back(paused); });
    Time::SetTimeScale(0.5f);
    app.Step();
    const int frames = Time::FrameCount();

    host.pauseOnNextPump = true;
    // The count of frames + 1 below includes this frame. The three steps after it add none and
    // each become one wait.
    app.Step();  // the frame that hears of the focus loss still finishes
    host.pauseOnNextPump = false;
    Journal().clear();
    app.Step(3);
    EXPECT_TRUE(app.IsPaused());
    EXPECT_TRUE(Journal().empty()) << "no updates, no drawing while paused";
    EXPECT_EQ(host.waits, 3);
    EXPECT_EQ(Time::FrameCount(), frames + 1);
    EXPECT_EQ(Time::TimeScale(), 0.5f) << "the game's own time scale is left alone";

    app.SetPaused(false);
    app.Step();
    // Exactly one update after resuming shows that the paused steps are not made up for later.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "second:OnUpdate"), 1);
    // One pause and one resume give one notice each, however many steps were taken in between.
    EXPECT_THAT(changes, ElementsAre(true, false));
    Time::SetTimeScale(1.0f);
}

// Tick is the loop's one turn, whoever turns it (Run, or a browser's animation frames): the
// settings' frames end the run, and only a window's paused turns leave them uncounted.
TEST_F(ApplicationTest, TickEndsTheRunAfterTheSettingsFramesWherePausedTurnsCountOnlyWithoutAWindow) {
    // The host is the same in both rounds except for UsesRealTime, so that answer alone makes the
    // difference between a window and none.
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window ? "window" : "no window");
        AppSettings settings = TestSettings("Second");
        settings.frames = 3;
        Application app(settings);
        NotingHost host;
        host.realTime = window;
        app.SetFrameHost(&host);
        ASSERT_TRUE(app.Start());
        EXPECT_TRUE(app.Tick());
        app.SetPaused(true);
        EXPECT_TRUE(app.Tick());
        app.SetPaused(false);
        // Without a window the wait was the second of three turns; in one the third frame is due.
        EXPECT_EQ(app.Tick(), window);
        if (window) {
            EXPECT_FALSE(app.Tick());
        }
        EXPECT_FALSE(app.Tick()) << "a run that is over stays over";
        // Only the paused turn waits; turns after the end of the run do not reach the host's wait.
        EXPECT_EQ(host.waits, 1);
        EXPECT_EQ(Time::FrameCount(), window ? 3 : 2);
        EXPECT_EQ(app.ExitStatus(), 0);
    }
}

TEST_F(ApplicationTest, QuitEndsTheRunAtTheNextTurnAndAnOutputFailureMakesItsStatus) {
    Application app(TestSettings("Second"));
    ASSERT_TRUE(app.Start());
    EXPECT_TRUE(app.Tick()) << "no frame limit: the run goes on";
    // The failure alone does not stop the run. It is kept until the end and turns the exit status
    // from 0 into 1.
    app.ReportOutputFailure();
    app.Quit();
    const int frames = Time::FrameCount();
    // Quit takes effect at the start of the next turn, which returns false without playing a
    // frame.
    EXPECT_FALSE(app.Tick());
    EXPECT_EQ(Time::FrameCount(), frames) << "no frame after Quit";
    EXPECT_EQ(app.ExitStatus(), 1);
    EXPECT_EQ(app.Run(), 1) << "Run over a finished run only reports it";
}

TEST_F(ApplicationTest, AFailedStartIsLoggedAndShownOnceAndEndsTheRunWithStatusOne) {
    Application app(TestSettings("Second"));
    NotingHost host;
    app.SetFrameHost(&host);
    ASSERT_TRUE(app.Start());
    EXPECT_TRUE(app.Tick());
    LogCapture log;
    app.FailStart("templates/Startup.json: the start-up template is broken");
    app.FailStart("a second cause is not news");
    app.Step(10);
    // The player keeps it open for two turns: each draws the screens alone, nothing of the game.
    host.turnsShown = 2;
    Journal().clear();
    EXPECT_TRUE(app.Tick());
    EXPECT_TRUE(app.Tick());
    EXPECT_THAT(Journal(), ElementsAre("host:events", "host:draw", "host:present", "host:limit", "host:events",
                                       "host:draw", "host:present", "host:limit"));
    const int frames = Time::FrameCount();
    EXPECT_FALSE(app.Tick()) << "closed: the run is over";
    EXPECT_FALSE(app.Tick());
    app.Step(10);
    EXPECT_EQ(Time::FrameCount(), frames) << "nothing plays on without what failed";
    const std::string line = "templates/Startup.json: the start-up template is broken";
    EXPECT_EQ(host.shown, (std::vector<std::string>{line, line, line})) << "asked each turn until closed, then never";
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"templates/Startup.json: the start-up template is broken"});
    EXPECT_EQ(app.ExitStatus(), 1);
    EXPECT_EQ(app.Run(), 1);
}

TEST(LogRepeatTest, ARepeatingCauseIsSaidOnceAndCountedAtTheEnd) {
    Log::FlushRepeats();
    LogCapture log;
    for (int frame = 0; frame < 600; ++frame) {
        Log::Repeating(LogLevel::Warning, "Instance Access Failed", "TimeTable");
        Log::Repeating(LogLevel::Warning, "Instance Access Failed", "ExpTable");
        Log::Repeating(LogLevel::Error, "Cannot create the data folder \"/x\": Permission denied");
    }
    EXPECT_EQ(log.Lines().size(), 3u) << "one line per cause while it lasts";
    Log::FlushRepeats();
    Log::FlushRepeats();  // nothing is counted twice
    const std::vector<LogLine> expected = {
        {LogLevel::Warning, "Instance Access Failed"},
        {LogLevel::Warning, "Instance Access Failed"},
        {LogLevel::Error, "Cannot create the data folder \"/x\": Permission denied"},
        {LogLevel::Error, "Cannot create the data folder \"/x\": Permission denied (599 more times)"},
        {LogLevel::Warning, "Instance Access Failed (599 more times)"},
        {LogLevel::Warning, "Instance Access Failed (599 more times)"},
    };
    EXPECT_EQ(log.Lines(), expected);
    Log::Repeating(LogLevel::Warning, "Instance Access Failed", "TimeTable");
    EXPECT_EQ(log.Lines().size(), 7u) << "after a flush a cause is news again";
    Log::FlushRepeats();
}

}  // namespace
}  // namespace engine::test

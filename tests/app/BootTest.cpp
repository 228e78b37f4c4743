// The boot, frame by frame, on the shipped scenes, template and tables.

#include "app/AppInitializer.h"
#include "app/BootOption.h"
#include "app/SceneDefine.h"
#include "app/Startup.h"

#include "data/ExpTable.h"
#include "data/SaveDataManager.h"
#include "data/TimeTable.h"

#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace forcerun {
namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using ::testing::Contains;
using ::testing::Not;

// Boots the application inside the test process and steps it one frame at a time, checking which
// data is loaded and which scene is active after each step. AppInitializer is a process-wide
// instance, so the fixture resets it before each test, and the saves go to a fresh temporary
// folder. A clean boot takes three frames: save, time table, then experience table with the scene
// switch. The other cases vary the save, the starting scene, a repeated Init and a damaged table.
class BootTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppInitializer::ResetInstanceForTesting();
        std::string pattern = (fs::temp_directory_path() / "forcerun-boot-XXXXXX").string();
        // mkdtemp replaces the six X characters in place with a unique suffix, so it needs the
        // string's own writable buffer, and `pattern` holds the real path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_DataDir = pattern;
    }
    void TearDown() override {
        // With an error code remove_all does not throw, so a failed clean-up cannot fail the test.
        std::error_code ec;
        fs::remove_all(m_DataDir, ec);
    }

    /// The shipped assets (an empty root resolves to them) and a data folder of the test's own.
    engine::AppSettings Settings(std::string initialScene = {}) const {
        engine::AppSettings settings;
        settings.dataDir = m_DataDir;
        settings.initialScene = std::move(initialScene);
        return settings;
    }

    static std::string ActiveScene(engine::Application& app) { return app.GetWorld().ActiveScene().Name(); }

    fs::path m_DataDir;
};

TEST_F(BootTest, LoadsSaveThenTimeTableThenExpTableAndSwitchesInTheFrameTheLastCompletes) {
    engine::Application app(Settings());
    ASSERT_TRUE(app.Start());
    ASSERT_EQ(ActiveScene(app), "Boot");
    EXPECT_EQ(engine::Application::VSyncCount(), 0);
    EXPECT_EQ(engine::Application::TargetFrameRate(), Startup::FPS);
    ASSERT_NE(SaveDataManager::Instance(), nullptr) << "the start-up template carries the services";
    EXPECT_FALSE(SaveDataManager::Instance()->IsLoaded()) << "nothing is loaded before the first frame";

    app.Step();  // first boot update: the save loads and the time table is requested
    EXPECT_TRUE(SaveDataManager::Instance()->IsLoaded());
    EXPECT_FALSE(TimeTable::Instance()->IsLoaded());
    EXPECT_EQ(ActiveScene(app), "Boot");

    app.Step();  // the time table completes and the experience table is requested
    EXPECT_TRUE(TimeTable::Instance()->IsLoaded());
    EXPECT_FALSE(ExpTable::Instance()->IsLoaded());
    EXPECT_FALSE(AppInitializer::Instance().IsInitialized());
    EXPECT_EQ(ActiveScene(app), "Boot");

    // Opened after the second frame, so the line about the main game can only come from the third.
    engine::LogCapture log;
    app.Step();  // the experience table completes; the switch happens at the end of this frame
    EXPECT_TRUE(ExpTable::Instance()->IsLoaded());
    EXPECT_TRUE(AppInitializer::Instance().IsInitialized());
    EXPECT_EQ(ActiveScene(app), "MainGame");
    EXPECT_THAT(log.Texts(LogLevel::Info), Contains("scene 'MainGame' loaded"));

    // The long-lived services outlive the boot scene, and nothing boots twice.
    app.Step(3);
    // Three more frames pass before the services are read again, so anything owned by the boot
    // scene would be gone by now.
    EXPECT_EQ(ActiveScene(app), "MainGame");
    EXPECT_TRUE(TimeTable::Instance() != nullptr && TimeTable::Instance()->GetData(1) != nullptr);
    EXPECT_TRUE(ExpTable::Instance() != nullptr && !ExpTable::Instance()->GetRequireExps().empty());
    EXPECT_NE(SaveDataManager::Instance(), nullptr);
}

TEST_F(BootTest, ACorruptSaveStillBootsWithAFreshRecord) {
    { std::ofstream(m_DataDir / "savedata.json") << "{\"stage_id\":2,\"stage_clear_c"; }
    // The file stops in the middle of a key. Its stage_id of 2 is complete, but the check below
    // expects 0: nothing is taken over from a damaged file.
    engine::Application app(Settings());
    ASSERT_TRUE(app.Start());
    // The same three frames as a clean boot, so a damaged save costs no extra frame.
    app.Step(3);
    EXPECT_EQ(ActiveScene(app), "MainGame");
    EXPECT_EQ(SaveDataManager::Instance()->SaveData().stage_id, 0);
}

TEST_F(BootTest, StartedInTheMainGameSceneTheStartupHookStillRuns) {
    engine::Application app(Settings("MainGame"));
    ASSERT_TRUE(app.Start());
    // The app has started but not stepped, so the services checked here come from start-up itself
    // and not from a boot scene's update.
    EXPECT_NE(Startup::Instance(), nullptr);
    EXPECT_NE(SaveDataManager::Instance(), nullptr);
    EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
    EXPECT_FALSE(AppInitializer::Instance().IsInitialized()) << "the main game's flow runs it";
}

TEST_F(BootTest, InitAfterInitialisationDoesNothing) {
    engine::Application app(Settings());
    ASSERT_TRUE(app.Start());
    app.Step(3);
    AppInitializer& initializer = AppInitializer::Instance();
    ASSERT_TRUE(initializer.IsInitialized());
    // A marker set straight on the record in memory. A second load would replace it, which is how
    // the last check detects one.
    SaveDataManager::Instance()->SaveData().stage_id = 7;
    initializer.Init();
    initializer.Update();
    app.Step();
    EXPECT_TRUE(initializer.IsInitialized());
    EXPECT_EQ(SaveDataManager::Instance()->SaveData().stage_id, 7) << "the record was not reloaded";
}

TEST_F(BootTest, ABrokenTableKeepsTheBootWaitingAndSaysSoOnce) {
    // The shipped assets with the experience table cut short.
    const fs::path assets = m_DataDir / "assets";
    // The whole tree is copied into the scratch folder so that one table can be damaged without
    // touching the shipped assets.
    fs::copy(engine::Application::DefaultAssetsRoot(), assets, fs::copy_options::recursive);
    // The temporary stream closes at the end of the statement, so the shortened text is on disk
    // before the application starts.
    std::ofstream(assets / "DataTable" / "ExpTable.json", std::ios::trunc) << "{\"Elements\":[{\"Level\":1,";
    engine::AppSettings settings = Settings();
    settings.assetsRoot = assets;
    engine::Application app(settings);
    ASSERT_TRUE(app.Start());
    engine::LogCapture log;
    // Ten times the frames a clean boot needs. The boot stays where it is, and the single error
    // shows that the failure is not logged again each frame.
    app.Step(30);
    EXPECT_EQ(ActiveScene(app), "Boot");
    EXPECT_TRUE(TimeTable::Instance()->IsLoaded());
    EXPECT_FALSE(ExpTable::Instance()->IsLoaded());
    const auto errors = log.Texts(LogLevel::Error);
    // An ASSERT, because the next line reads the first element and must not run on an empty list.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_THAT(errors[0], ::testing::HasSubstr("DataTable/ExpTable"));
}

TEST_F(BootTest, ASecondApplicationLoadsTheTablesAgainAndLaysItsStage) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        engine::Application app(Settings());
        ASSERT_TRUE(app.Start());
        EXPECT_FALSE(AppInitializer::Instance().IsInitialized()) << "each application starts its own data";
        engine::LogCapture log;
        app.Step(6);
        EXPECT_EQ(ActiveScene(app), "MainGame");
        EXPECT_TRUE(AppInitializer::Instance().IsInitialized());
        ASSERT_NE(TimeTable::Instance(), nullptr);
        EXPECT_NE(TimeTable::Instance()->GetData(1), nullptr) << "this application's table is loaded";
        EXPECT_TRUE(log.Texts(LogLevel::Error).empty()) << ::testing::PrintToString(log.Texts(LogLevel::Error));
    }
}

TEST_F(BootTest, AnApplicationsEndFreesEveryAssetItLoaded) {
    // The renderer's few built-in defaults (a white texture, default materials) are made in code
    // once per process; everything loaded from a file belongs to one application.
    std::size_t afterFirst = 0;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        {
            engine::Application app(Settings());
            ASSERT_TRUE(app.Start());
            app.Step(120);  // the boot, then the main game with its stage, player, boss and screens
            ASSERT_EQ(ActiveScene(app), "MainGame");
            EXPECT_GT(engine::Asset::LiveCount(), 100u) << "templates, params, meshes, sounds";
        }
        std::vector<std::string> loaded;
        for (const std::string& path : engine::Asset::LivePaths())
            if (path != "(made in code)")
                loaded.push_back(path);
        EXPECT_THAT(loaded, ::testing::IsEmpty()) << "no asset keeps another alive past its world";
        if (run == 0)
            afterFirst = engine::Asset::LiveCount();
        else
            EXPECT_EQ(engine::Asset::LiveCount(), afterFirst) << "a second application leaves nothing more";
    }
}

TEST(SceneDefineTest, SceneNamesAreTheirIndexInTheSceneList) {
    // Ties the enumeration to the order of the scene list: inserting a scene ahead of these two
    // would shift the indices and fail here.
    EXPECT_EQ(SceneDefine::ToSceneBuildIndex(SceneName::Boot), 0);
    EXPECT_EQ(SceneDefine::ToSceneBuildIndex(SceneName::MainGame), 1);
    BootOption defaults;
    EXPECT_EQ(defaults.GetFirstSceneTransitionDestination(), SceneName::MainGame);
    EXPECT_EQ(defaults.DebugScene(), SceneName::MainGame);
}

}  // namespace
}  // namespace forcerun

// The designer loop on a copy of the shipped assets, headless with the folder watched: a file
// saved on disk while the main game runs reaches the game, and a bad save costs nothing.

#include "app/AppInitializer.h"
#include "data/SaveDataManager.h"
#include "debug_menu/DebugMenuStartup.h"
#include "debug_menu/DebugReloadBanner.h"
#include "debug_menu/LiveReloadSetup.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/LiveReload.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/flow/MainGameScene.h"
#include "game/player/Player.h"
#include "game/player/PlayerParam.h"
#include "game/stage/StageManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace forcerun {
namespace {

namespace fs = std::filesystem;

class LiveReloadTest : public ::testing::TestWithParam<engine::AssetWatcher::Backend> {
protected:
    void SetUp() override {
        const fs::path base = fs::temp_directory_path() /
                              ("forcerun-live-reload-" + std::to_string(::getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        m_Assets = base / "assets";
        m_Data = base / "data";
        fs::create_directories(m_Data);
        fs::copy(engine::Application::DefaultAssetsRoot(), m_Assets, fs::copy_options::recursive);
        m_Base = base;

        // Each case boots a process's worth of game: the save and the tables load again.
        AppInitializer::ResetInstanceForTesting();
        engine::AppSettings settings;
        settings.headless = true;
        settings.seed = 1;
        settings.assetsRoot = m_Assets;
        settings.dataDir = m_Data;
        // From the boot scene, as the game starts: it loads the save and the tables.
        m_App = std::make_unique<engine::Application>(settings);
        ASSERT_TRUE(m_App->Start());
        m_Menu = InstallDebugMenu();
        m_Reload = &InstallLiveReloadNow(*m_App, GetParam());
        // The modification-time check looks at every file within a frame or two here, so the
        // cases read the same for both ways of watching.
        m_Reload->Watcher().SetFilesPerPoll(100000);
        ASSERT_TRUE(RunUntil([] { return Flow() == MainGameStateManager::State::Ready; }, 600));
    }

    void TearDown() override {
        m_App.reset();
        std::error_code ignored;
        fs::remove_all(m_Base, ignored);
    }

    static MainGameStateManager::State Flow() {
        const MainGameScene* scene = engine::FindFirstObjectOfType<MainGameScene>();
        if (scene == nullptr || scene->StateManager() == nullptr)
            return MainGameStateManager::State::None;
        return static_cast<MainGameStateManager::State>(scene->StateManager()->CurrState());
    }

    template <class Pred>
    bool RunUntil(Pred done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            m_App->Step();
        }
        return done();
    }

    /// Rewrites a file as an editor does, in place, keeping the modification time moving.
    void Write(const std::string& file, const std::string& text) {
        const fs::path path = m_Assets / file;
        const auto before = fs::exists(path) ? fs::last_write_time(path) : fs::file_time_type{};
        std::ofstream(path, std::ios::trunc | std::ios::binary) << text;
        if (fs::last_write_time(path) <= before)
            fs::last_write_time(path, before + std::chrono::seconds(1));
    }
    std::string Read(const std::string& file) const { return *engine::Files::ReadAllText(m_Assets / file); }

    static std::shared_ptr<PlayerParam> CachedPlayerParam() {
        return std::dynamic_pointer_cast<PlayerParam>(engine::World::Current()->Assets().Find("params/PlayerParam"));
    }

    bool BannerShown() const {
        const auto* banner = m_Menu->GetComponentInChildren<DebugReloadBanner>();
        return banner != nullptr && banner->IsShown();
    }

    fs::path m_Base;
    fs::path m_Assets;
    fs::path m_Data;
    std::unique_ptr<engine::Application> m_App;
    engine::SceneObject* m_Menu = nullptr;
    engine::LiveReload* m_Reload = nullptr;
};

TEST_P(LiveReloadTest, AParameterSavedOnDiskIsUsedByTheRunnerWithin30Frames) {
    Player* player = Player::Instance();
    ASSERT_NE(player, nullptr);
    const std::shared_ptr<PlayerParam> held = player->GetPlayerParam();
    ASSERT_EQ(held, CachedPlayerParam());
    engine::LogCapture log;

    Write("params/PlayerParam.json", "{\n  \"m_MoveSpeed\": 10,\n  \"m_MaxSpeedDuration\": 1,\n"
                                     "  \"m_MoveXSwipeDistance\": 23.5\n}\n");
    ASSERT_TRUE(RunUntil([&] { return player->GetPlayerParam()->MoveXSwipeDistance() == 23.5f; }, 30));

    // The same object took the value: everyone holding it sees it, the scene was not rebuilt.
    EXPECT_EQ(player->GetPlayerParam(), held);
    EXPECT_EQ(Player::Instance(), player);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "reloaded params/PlayerParam.json: m_MoveXSwipeDistance"), 1u);
    // A burst of saves of one file is one reload.
    Write("params/PlayerParam.json", Read("params/PlayerParam.json"));
    Write("params/PlayerParam.json", Read("params/PlayerParam.json"));
    m_App->Step(30);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "reloaded params/PlayerParam.json: no value changed"), 1u);
}

TEST_P(LiveReloadTest, ATimeTableSavedOnDiskReLaysTheStageAndLeavesTheSaveAlone) {
    const auto save = engine::Files::ReadAllText(m_Data / "savedata.json");
    // Held weakly: the rebuilt stage's manager may well sit at the old one's address.
    const engine::Ref<StageManager> before(engine::FindFirstObjectOfType<StageManager>());
    ASSERT_NE(before.Get(), nullptr);
    const float firstLength = before->CourseCreateDatas().front().Length();
    engine::LogCapture log;

    // Stage 1's first course piece runs twice as long.
    std::string table = Read("DataTable/TimeTable.json");
    const std::regex firstDuration(R"re(("Duration"\s*:\s*)([0-9.]+))re");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(table, match, firstDuration));
    const float duration = std::stof(match[2].str());
    table.replace(static_cast<std::size_t>(match.position(2)), static_cast<std::size_t>(match.length(2)),
                  std::to_string(duration * 2.0f));
    Write("DataTable/TimeTable.json", table);

    ASSERT_TRUE(RunUntil(
        [&] {
            const StageManager* now = engine::FindFirstObjectOfType<StageManager>();
            return now != nullptr && before.Get() == nullptr && Flow() == MainGameStateManager::State::Ready;
        },
        120));
    const StageManager* after = engine::FindFirstObjectOfType<StageManager>();
    EXPECT_NEAR(after->CourseCreateDatas().front().Length(), firstLength * 2.0f, 1e-3f);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "reloaded DataTable/TimeTable.json: scene reloaded"), 1u);
    EXPECT_EQ(engine::Files::ReadAllText(m_Data / "savedata.json"), save);
}

TEST_P(LiveReloadTest, ABrokenFileKeepsTheOldValueNamesItsPlaceAndShowsABannerUntilMended) {
    const std::shared_ptr<PlayerParam> param = CachedPlayerParam();
    ASSERT_NE(param, nullptr);
    const float speed = param->MoveSpeed();
    m_App->Step(2);
    EXPECT_FALSE(BannerShown());
    engine::LogCapture log;

    struct Case {
        const char* text;
        const char* place;  // FILE:LINE:COL
    };
    for (const Case& bad : {Case{"{\n  \"m_MoveSpeed\": 99,,\n  \"m_MaxSpeedDuration\": 1\n}\n",
                                 "params/PlayerParam.json:2:21"},
                            Case{"{\n  \"m_MaxSpeedDuration\": 1,\n  \"m_MoveSpeed\": \"fast\"\n}\n",
                                 "params/PlayerParam.json:3:3"}}) {
        SCOPED_TRACE(bad.text);
        log.Clear();
        Write("params/PlayerParam.json", bad.text);
        m_App->Step(30);
        EXPECT_EQ(param->MoveSpeed(), speed);
        const auto errors = log.Texts(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(bad.place), std::string::npos) << errors[0];
        EXPECT_TRUE(BannerShown());
    }

    Write("params/PlayerParam.json", "{\n  \"m_MoveSpeed\": 12\n}\n");
    m_App->Step(30);
    EXPECT_EQ(param->MoveSpeed(), 12.0f);
    EXPECT_FALSE(BannerShown());
}

TEST_P(LiveReloadTest, ARemovedFileKeepsTheValuesInUse) {
    const std::shared_ptr<PlayerParam> param = CachedPlayerParam();
    const float speed = param->MoveSpeed();
    engine::LogCapture log;
    fs::remove(m_Assets / "params/PlayerParam.json");
    m_App->Step(30);
    EXPECT_EQ(param->MoveSpeed(), speed);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        "params/PlayerParam.json was removed; the values in use stay until it is back"),
              1u);
    EXPECT_EQ(Flow(), MainGameStateManager::State::Ready);
}

INSTANTIATE_TEST_SUITE_P(Watch, LiveReloadTest,
                         ::testing::Values(engine::AssetWatcher::Backend::Notify,
                                           engine::AssetWatcher::Backend::ModificationTime),
                         [](const auto& backend) {
                             return backend.param == engine::AssetWatcher::Backend::Notify ? "Notify"
                                                                                        : "ModificationTime";
                         });

}  // namespace
}  // namespace forcerun

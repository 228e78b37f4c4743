// Which files changed under a watched folder: each once, new folders included, for both ways of
// watching (the kernel's notification and a comparison of modification times).

#include "engine/core/AssetWatcher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

namespace fs = std::filesystem;

class AssetWatcherTest : public ::testing::TestWithParam<AssetWatcher::Backend> {
protected:
    void SetUp() override {
        m_Root = fs::temp_directory_path() / ("forcerun-watch-" + std::to_string(::getpid()) + "-" +
                                              std::to_string(static_cast<int>(GetParam())));
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "params");
        Touch("params/A.json", "{}");
        Touch("params/B.json", "{}");
    }
    void TearDown() override { fs::remove_all(m_Root); }

    void Touch(const std::string& file, const std::string& text) {
        const fs::path path = m_Root / file;
        const auto before = fs::exists(path) ? fs::last_write_time(path) : fs::file_time_type{};
        std::ofstream(path, std::ios::trunc) << text;
        if (fs::last_write_time(path) <= before)
            fs::last_write_time(path, before + std::chrono::seconds(1));
    }

    /// Every change seen over a few looks: the modification-time check may need a round.
    static std::vector<std::string> Looks(AssetWatcher& watcher) {
        std::vector<std::string> seen;
        for (int i = 0; i < 3; ++i)
            for (std::string& path : watcher.Poll())
                seen.push_back(std::move(path));
        std::sort(seen.begin(), seen.end());
        return seen;
    }

    fs::path m_Root;
};

TEST_P(AssetWatcherTest, ReportsWrittenMadeAndRemovedFilesOnceEachAndNothingWhenIdle) {
    AssetWatcher watcher(m_Root, GetParam());
    watcher.SetFilesPerPoll(1000);
    EXPECT_EQ(watcher.ActiveBackend(), GetParam());
    EXPECT_TRUE(Looks(watcher).empty());

    Touch("params/A.json", "{ \"m_Speed\": 1 }");
    Touch("params/A.json", "{ \"m_Speed\": 2 }");  // a burst: one path
    // A folder made while watching, with a file in it before anyone looked.
    fs::create_directories(m_Root / "sprites" / "ui");
    Touch("sprites/ui/Icon.json", "{}");
    fs::remove(m_Root / "params/B.json");
    EXPECT_EQ(Looks(watcher),
              (std::vector<std::string>{"params/A.json", "params/B.json", "sprites/ui/Icon.json"}));
    EXPECT_TRUE(Looks(watcher).empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, AssetWatcherTest,
                         ::testing::Values(AssetWatcher::Backend::Notify, AssetWatcher::Backend::ModificationTime),
                         [](const auto& backend) {
                             return backend.param == AssetWatcher::Backend::Notify ? "Notify" : "ModificationTime";
                         });

}  // namespace
}  // namespace engine

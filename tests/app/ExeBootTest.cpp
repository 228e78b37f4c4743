// The real executable boots into the main game on the shipped assets, whatever the save holds,
// and on a copy of them with one file damaged says which and plays on or stops.

#include "ChildProcess.h"

#include "engine/core/Application.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace forcerun {
namespace {

namespace fs = std::filesystem;

/// A run of the executable with a folder of its own (its data folder is "data" in it).
template <class Param>
class ExeRunTest : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "forcerun-exe-run-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Dir = pattern;
        fs::create_directories(m_Dir / "data");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_Dir, ec);
    }
    fs::path m_Dir;
};

using ExeBootTest = ExeRunTest<const char*>;

TEST_P(ExeBootTest, BootsToTheMainGame) {
    // "none" leaves the file out, while an empty parameter writes an empty file. Copying into a
    // string compares the text; comparing the raw pointers would compare addresses.
    if (const std::string save = GetParam(); save != "none")
        std::ofstream(m_Dir / "data" / "savedata.json") << save;
    const test::ChildResult run = test::RunChild(
        {FORCERUN_EXE, "--headless", "--frames", "120", "--data-dir", (m_Dir / "data").string()},
        std::chrono::seconds(120));
    const std::string& log = run.errors;
    ASSERT_EQ(run.exitStatus, 0) << log;
    const auto boot = log.find("scene 'Boot' loaded");
    const auto main = log.find("scene 'MainGame' loaded");
    // Both must be found before they are compared: npos is the largest size_t, so a missing main
    // game line would pass as "after" the boot line.
    ASSERT_NE(boot, std::string::npos) << log;
    ASSERT_NE(main, std::string::npos) << log;
    EXPECT_LT(boot, main);
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

// In turn: no file, an empty file, JSON cut short, valid JSON that is an array and not an object,
// and an object whose stage_id is text where a number is expected.
INSTANTIATE_TEST_SUITE_P(Saves, ExeBootTest,
                         ::testing::Values("none", "", "{\"stage_id\":2,\"stage_clear_c", "[1,2,3]",
                                           "{\"stage_id\":\"two\",\"stage_data\":{\"stageId\":1}}"));

// A copy of the shipped assets with one file missing or broken: the game either plays on and
// says so, or stops with status 1; either way its lines name the file, it never floods the log
// and it never writes the save.
struct DamagedAsset {
    const char* name;
    const char* file;     // under assets/
    const char* damaged;  // its new contents; nullptr: the file is removed
    int status;
};

using DamagedAssetTest = ExeRunTest<DamagedAsset>;

TEST_P(DamagedAssetTest, SaysWhichFileOnceAndPlaysOnOrStops) {
    const DamagedAsset& c = GetParam();
    const fs::path assets = m_Dir / "assets";
    fs::copy(engine::Application::DefaultAssetsRoot(), assets, fs::copy_options::recursive);
    if (c.damaged == nullptr)
        ASSERT_TRUE(fs::remove(assets / c.file));
    else
        std::ofstream(assets / c.file, std::ios::binary | std::ios::trunc) << c.damaged;

    // A player who has played before: their settings are there, so every line is about the damage.
    fs::create_directories(m_Dir / "data");
    std::ofstream(m_Dir / "data" / "settings.json") << "{}";
    const test::ChildResult run = test::RunChild(
        {FORCERUN_EXE, "--headless", "--autoplay", "--frames", "600", "--data-dir", (m_Dir / "data").string()},
        std::chrono::seconds(120), {{"FORCERUN_ASSETS_DIR", assets.string()}});
    EXPECT_EQ(run.exitStatus, c.status) << run.errors;

    // The file as the lines name it: its resource path, without the extension for assets
    // looked up by path.
    std::string named = c.file;
    if (named.ends_with(".json"))
        named.resize(named.size() - 5);
    std::vector<std::string> lines;
    std::istringstream log(run.errors);
    for (std::string line; std::getline(log, line);)
        if (line.starts_with("[error]") || line.starts_with("[warning]"))
            lines.push_back(line);
    ASSERT_FALSE(lines.empty()) << "the damage is told\n" << run.errors;
    EXPECT_LE(lines.size(), 5u) << run.errors;
    for (const std::string& line : lines)
        EXPECT_NE(line.find(named), std::string::npos) << "a line about something else: " << line;
    EXPECT_FALSE(fs::exists(m_Dir / "data" / "savedata.json")) << "nothing was won, nothing is written";
}

INSTANTIATE_TEST_SUITE_P(
    OneFile, DamagedAssetTest,
    ::testing::Values(
        // What the game cannot start without: the start-up template's parameters, the main game's,
        // the scene list, a model the player is made of, the font of the screens.
        DamagedAsset{"StartupTemplateParameterMissing", "params/TouchParam.json", nullptr, 1},
        DamagedAsset{"MainGameParameterMissing", "params/PlayerParam.json", nullptr, 1},
        DamagedAsset{"SceneListBroken", "scenes/scenes.json", "{\"scenes\": [", 1},
        DamagedAsset{"ModelBroken", "meshes/Box.json", "{", 1},
        DamagedAsset{"FontBroken", "fonts/IPAGothic.json", "{", 1},
        // A sound goes missing from its plays; a table that does not read keeps the boot waiting.
        DamagedAsset{"SoundBroken", "sounds/Attack.wav", "RIFF....", 0},
        DamagedAsset{"TimeTableBroken", "DataTable/TimeTable.json", "{\"Elements\":[", 0}),
    [](const ::testing::TestParamInfo<DamagedAsset>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace forcerun

// The real executable boots into the main game on the shipped assets, whatever the save holds.

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace forcerun {
namespace {

namespace fs = std::filesystem;

// Runs the built executable as a child process, once for each kind of save file, and judges it
// from outside by its exit status and its log. Each case gets a temporary folder, writes its save
// there before the launch and then looks for the two scene lines in order.
class ExeBootTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "forcerun-exe-boot-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Dir = pattern;
        // Made here because an ofstream does not create missing folders.
        fs::create_directories(m_Dir / "data");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_Dir, ec);
    }
    fs::path m_Dir;
};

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

}  // namespace
}  // namespace forcerun

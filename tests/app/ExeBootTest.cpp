// The real executable boots into the main game on the shipped assets, whatever the save holds.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace forcerun {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class ExeBootTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "forcerun-exe-boot-XXXXXX").string();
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

TEST_P(ExeBootTest, BootsToTheMainGame) {
    if (const std::string save = GetParam(); save != "none")
        std::ofstream(m_Dir / "data" / "savedata.json") << save;
    const std::string command = Quoted(FORCERUN_EXE) + " --headless --frames 120 --data-dir " +
                                Quoted((m_Dir / "data").string()) + " 2>" + Quoted((m_Dir / "err").string()) +
                                " >/dev/null </dev/null";
    const int raw = std::system(command.c_str());
    std::ostringstream err;
    err << std::ifstream(m_Dir / "err").rdbuf();
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << err.str();
    const std::string log = err.str();
    const auto boot = log.find("scene 'Boot' loaded");
    const auto main = log.find("scene 'MainGame' loaded");
    ASSERT_NE(boot, std::string::npos) << log;
    ASSERT_NE(main, std::string::npos) << log;
    EXPECT_LT(boot, main);
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Saves, ExeBootTest,
                         ::testing::Values("none", "", "{\"stage_id\":2,\"stage_clear_c", "[1,2,3]",
                                           "{\"stage_id\":\"two\",\"stage_data\":{\"stageId\":1}}"));

}  // namespace
}  // namespace forcerun

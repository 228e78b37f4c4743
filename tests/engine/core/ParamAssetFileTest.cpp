// Tuned values written back to a parameter asset's file: only what changed moves, the file's
// order and spacing stay, new keys go last, and a write cut short leaves a whole file.

#include "engine/core/Files.h"
#include "engine/core/ParamAssetFile.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace engine {

enum class Flavour : std::int32_t { Plain = 0, Sweet = 1, Sour = 2 };
template <>
struct EnumNames<Flavour> {
    static constexpr std::array<EnumEntry<Flavour>, 3> Entries{
        {{Flavour::Plain, "Plain"}, {Flavour::Sweet, "Sweet"}, {Flavour::Sour, "Sour"}}};
};

namespace {

namespace fs = std::filesystem;

class TunedParam : public ParamAsset {
public:
    float m_Speed = 1.0f;
    Vec3 m_Offset{0.0f, 0.0f, 0.0f};
    std::string m_Name;
    Flavour m_Flavour = Flavour::Plain;
    int m_Count = 0;
    std::vector<Rgba32> m_Colors;
    void VisitFields(FieldVisitor& v) override {
        v("m_Speed", m_Speed);
        v("m_Offset", m_Offset);
        v("m_Name", m_Name);
        v("m_Flavour", m_Flavour);
        v("m_Count", m_Count);
        v("m_Colors", m_Colors);
    }
};

// As designers write them: short arrays on one line, a key that is not a field, no m_Count.
constexpr std::string_view kFile = R"({
  "type": "TunedParam",
  "m_Speed": 10,
  "m_Offset": [0, 5.5, -8],
  "m_Name": "runner",
  "m_Flavour": "Sweet",
  "m_Colors": [
    [255, 0, 0, 255]
  ]
}
)";

class ParamAssetFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Root = fs::temp_directory_path() /
                 ("forcerun-param-file-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "params");
        WriteFile(std::string(kFile));
        m_World = std::make_unique<World>(m_Root);
        m_Param = m_World->Assets().Load<TunedParam>("params/Tuned");
        ASSERT_NE(m_Param, nullptr);
    }
    void TearDown() override {
        m_Param.reset();
        m_World.reset();
        fs::remove_all(m_Root);
    }

    fs::path File() const { return m_Root / "params" / "Tuned.json"; }
    void WriteFile(const std::string& text) const { std::ofstream(File(), std::ios::trunc) << text; }
    std::string ReadFile() const { return *Files::ReadAllText(File()); }

    fs::path m_Root;
    std::unique_ptr<World> m_World;
    std::shared_ptr<TunedParam> m_Param;
};

TEST_F(ParamAssetFileTest, SavingUntouchedValuesLeavesTheFileByteForByte) {
    std::string error;
    ASSERT_TRUE(ParamAssetFile::Save(*m_Param, &error)) << error;
    EXPECT_EQ(ReadFile(), kFile);
}

TEST_F(ParamAssetFileTest, OnlyChangedValuesMoveInPlaceAndNewKeysGoLast) {
    m_Param->m_Speed = 0.1f;
    m_Param->m_Offset.x = 1.25f;
    m_Param->m_Count = 3;
    m_Param->m_Colors.push_back(Rgba32{0, 0, 255, 255});
    std::string error;
    ASSERT_TRUE(ParamAssetFile::Save(*m_Param, &error)) << error;
    EXPECT_EQ(ReadFile(), R"({
  "type": "TunedParam",
  "m_Speed": 0.1,
  "m_Offset": [1.25, 5.5, -8],
  "m_Name": "runner",
  "m_Flavour": "Sweet",
  "m_Colors": [
    [255, 0, 0, 255],
    [0, 0, 255, 255]
  ],
  "m_Count": 3
}
)");

    // Read back: the same values, the keys in the file's order with the new one last.
    auto again = std::dynamic_pointer_cast<TunedParam>(m_World->Assets().LoadFresh("params/Tuned", &error));
    ASSERT_NE(again, nullptr) << error;
    EXPECT_EQ(again->m_Speed, 0.1f);
    EXPECT_EQ(again->m_Offset, m_Param->m_Offset);
    EXPECT_EQ(again->m_Count, 3);
    EXPECT_EQ(again->m_Colors, m_Param->m_Colors);
    std::vector<std::string> keys;
    const nlohmann::ordered_json saved = nlohmann::ordered_json::parse(ReadFile());
    for (auto it = saved.begin(); it != saved.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"type", "m_Speed", "m_Offset", "m_Name", "m_Flavour", "m_Colors",
                                              "m_Count"}));
}

TEST_F(ParamAssetFileTest, AToolWrittenFileKeepsEveryNumberOnItsOwnLine) {
    const std::string written = "{\n  \"m_Offset\": [\n    0,\n    5.5,\n    -8\n  ]\n}\n";
    WriteFile(written);
    std::string error;
    auto asRead = std::dynamic_pointer_cast<TunedParam>(m_World->Assets().LoadFresh("params/Tuned", &error));
    ASSERT_NE(asRead, nullptr) << error;
    TunedParam tuned;
    tuned.m_Offset = {0.0f, 6.0f, -8.0f};
    tuned.m_Speed = 2.0f;
    const auto text = ParamAssetFile::Merge(written, tuned, *asRead, &error);
    ASSERT_TRUE(text) << error;
    EXPECT_EQ(*text, "{\n  \"m_Offset\": [\n    0,\n    6,\n    -8\n  ],\n  \"m_Speed\": 2\n}\n");
}

TEST_F(ParamAssetFileTest, AFileThatNoLongerReadsIsNotOverwritten) {
    const std::string broken = "{ \"m_Speed\": 4,, }";
    WriteFile(broken);
    m_Param->m_Speed = 7.0f;
    std::string error;
    EXPECT_FALSE(ParamAssetFile::Save(*m_Param, &error));
    EXPECT_NE(error.find("Tuned.json:1:"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(), broken);
}

TEST_F(ParamAssetFileTest, AKillDuringTheWriteLeavesTheOldFileOrTheNewOneNeverATornOne) {
    std::string error;
    m_Param->m_Name = std::string(64 * 1024, 'x');  // a write long enough to be cut into
    const auto longText = ParamAssetFile::MergedText(*m_Param, &error);
    ASSERT_TRUE(longText) << error;
    for (const int delayMs : {1, 3, 7, 15}) {
        SCOPED_TRACE(delayMs);
        WriteFile(std::string(kFile));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves for ever, the long text and the shipped one by turns, until killed.
            for (int i = 0;; ++i) {
                m_Param->m_Name = i % 2 == 0 ? std::string(64 * 1024, 'x') : std::string("runner");
                (void)ParamAssetFile::Save(*m_Param, nullptr);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string now = ReadFile();
        EXPECT_TRUE(now == kFile || now == *longText) << now.size() << " bytes";
        Files::RemoveStaleTemporaries(File());
    }
}

}  // namespace
}  // namespace engine

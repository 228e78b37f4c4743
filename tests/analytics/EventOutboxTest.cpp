// The outbox file and its size limit: the newest events stay, the oldest make room, and the file
// says how many went, as valid JSON lines throughout.

#include "analytics/EventOutbox.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace forcerun {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class EventOutboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Dir = fs::temp_directory_path() / ("forcerun-outbox-" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        engine::Files::SetPersistentDataPath(m_Dir);
    }
    void TearDown() override {
        engine::Files::SetPersistentDataPath({});
        fs::remove_all(m_Dir);
    }

    fs::path File() const { return m_Dir / "outbox.jsonl"; }
    std::string Text() const { return engine::Files::ReadAllText(File()).value_or(""); }

    /// Every line, parsed; a line that is not JSON fails the test.
    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> lines;
        std::istringstream in(Text());
        for (std::string line; std::getline(in, line);) {
            const nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
            EXPECT_FALSE(parsed.is_discarded()) << line;
            lines.push_back(parsed);
        }
        return lines;
    }

    /// "drop N" for the drop line, the event's "n" parameter for the others.
    std::vector<std::string> Summary() const {
        std::vector<std::string> summary;
        for (const nlohmann::json& line : Lines()) {
            if (line.value("service", "") == "outbox")
                summary.push_back("drop " + line["parameters"].value("count", "?"));
            else
                summary.push_back(line["parameters"].value("n", "?"));
        }
        return summary;
    }

    /// One event; all of them are the same size while `n` has one digit.
    bool Send(const EventOutbox& outbox, int n) {
        return outbox.Record("test", "tick", {{"n", std::to_string(n)}});
    }

    fs::path m_Dir;
};

TEST_F(EventOutboxTest, WhenFullTheNewestEventsStayAndTheDropsAreCountedInTheFile) {
    const EventOutbox probe("probe.jsonl");
    ASSERT_TRUE(Send(probe, 0));
    const std::size_t lineSize = engine::Files::ReadAllText(m_Dir / "probe.jsonl")->size();

    // Room for four events, or for the drop line (16 bytes longer than an event) and three.
    const EventOutbox outbox("outbox.jsonl", 4 * lineSize + 20);
    for (int n = 1; n <= 4; ++n)
        ASSERT_TRUE(Send(outbox, n));
    EXPECT_THAT(Summary(), ElementsAre("1", "2", "3", "4")) << "below the limit nothing goes";

    engine::LogCapture log;
    ASSERT_TRUE(Send(outbox, 5));
    EXPECT_THAT(Summary(), ElementsAre("drop 2", "3", "4", "5")) << Text();
    EXPECT_LE(Text().size(), 4 * lineSize + 20);
    ASSERT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u);
    EXPECT_THAT(log.Texts(engine::LogLevel::Warning)[0], ::testing::HasSubstr("2 oldest event(s) dropped"));

    // The count goes on across later trims.
    for (int n = 6; n <= 9; ++n)
        ASSERT_TRUE(Send(outbox, n));
    EXPECT_THAT(Summary(), ElementsAre("drop 6", "7", "8", "9")) << Text();
    EXPECT_LE(Text().size(), 4 * lineSize + 20);
    EXPECT_EQ(Text().back(), '\n');
}

TEST_F(EventOutboxTest, ALineCutShortByACrashCountsAsDroppedWhenRoomIsMade) {
    const EventOutbox outbox("outbox.jsonl", 400);
    ASSERT_TRUE(Send(outbox, 1));
    std::ofstream(File(), std::ios::app) << "{\"service\":\"test\",\"ev";  // a killed append
    for (int n = 2; n <= 9; ++n)
        ASSERT_TRUE(Send(outbox, n));
    const std::vector<std::string> summary = Summary();
    ASSERT_FALSE(summary.empty());
    // Events 1 to 9 and the broken line: whatever is kept, the count makes up the rest.
    const int kept = static_cast<int>(summary.size()) - 1;
    EXPECT_EQ(summary.front(), "drop " + std::to_string(10 - kept)) << Text();
    EXPECT_EQ(summary.back(), "9");
}

TEST_F(EventOutboxTest, AnEventTooLargeForTheLimitIsCountedNotWritten) {
    const EventOutbox outbox("outbox.jsonl", 150);
    ASSERT_TRUE(Send(outbox, 1));
    engine::LogCapture log;
    EXPECT_FALSE(outbox.Record("test", "tick", {{"n", std::string(200, 'x')}}));
    EXPECT_THAT(Summary(), ElementsAre("drop 2")) << "the old event made room in vain";
    EXPECT_THAT(log.Texts(engine::LogLevel::Error),
                ElementsAre(::testing::HasSubstr("does not fit in the outbox")));
}

}  // namespace
}  // namespace forcerun

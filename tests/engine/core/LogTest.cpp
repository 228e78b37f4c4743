#include "engine/core/Log.h"

#include "engine/core/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Every test leaves the level as it found it.
class LogTest : public ::testing::Test {
protected:
    // TearDown runs even after a failed assertion, so a level changed by one test does not leak
    // into the next.
    void SetUp() override { m_Saved = Log::GetLevel(); }
    void TearDown() override { Log::SetLevel(m_Saved); }

private:
    LogLevel m_Saved = LogLevel::Info;
};

TEST_F(LogTest, CapturesExactTextsWithTheirLevels) {
    Log::SetLevel(LogLevel::Info);
    LogCapture capture;
    Log::Info("ゲームを開始します");
    Log::Warning("missing {} in {}", "m_MoveSpeed", std::string("Player.json"));
    Log::Error("code {:03}", 7);
    // With no arguments the text is not treated as a format string, so its braces survive.
    Log::Info("braces {} stay when nothing is formatted");

    const std::vector<LogLine> expected = {
        {LogLevel::Info, "ゲームを開始します"},
        {LogLevel::Warning, "missing m_MoveSpeed in Player.json"},
        {LogLevel::Error, "code 007"},
        {LogLevel::Info, "braces {} stay when nothing is formatted"},
    };
    EXPECT_EQ(capture.Lines(), expected);
    EXPECT_EQ(capture.Texts(LogLevel::Info),
              (std::vector<std::string>{"ゲームを開始します", "braces {} stay when nothing is formatted"}));
    EXPECT_EQ(capture.Count(LogLevel::Error, "code 007"), 1u);
    EXPECT_EQ(capture.Count(LogLevel::Warning, "code 007"), 0u);
    // Count compares whole texts, so a prefix of a captured message does not match.
    EXPECT_EQ(capture.Count(LogLevel::Error, "code 00"), 0u);

    capture.Clear();
    EXPECT_TRUE(capture.Lines().empty());
    // Clear drops the stored lines but leaves the capture listening.
    Log::Error("after clear");
    EXPECT_EQ(capture.Count(LogLevel::Error, "after clear"), 1u);
}

TEST_F(LogTest, BytesThatAreNotUtf8ArriveEscapedAndTheRestUnchanged) {
    Log::SetLevel(LogLevel::Info);
    LogCapture capture;
    Log::Error("last read: '\xFF\xFE'");
    // Escaping also covers text that came in through an argument. C3 opens a two-byte sequence,
    // but '.' cannot continue it, so that one byte is escaped and the name around it stays.
    Log::Warning("file {}: {}", "save\xC3.json", "ハイスコア");
    Log::Info("ハイスコア \\xFF");  // valid text, backslash included, is left alone
    const std::vector<LogLine> expected = {
        {LogLevel::Error, "last read: '\\xFF\\xFE'"},
        {LogLevel::Warning, "file save\\xC3.json: ハイスコア"},
        {LogLevel::Info, "ハイスコア \\xFF"},
    };
    EXPECT_EQ(capture.Lines(), expected);
}

TEST_F(LogTest, ControlCharactersInWhatAMessageEchoesAreEscapedSoItStaysOneLine) {
    LogCapture capture;
    Log::Error("file '{}' is missing", "params/Player\nParam.json");
    Log::Warning("read '{}'", std::string("a\tb\r\x1B[2J\x7F\0z", 11));
    const std::vector<LogLine> expected = {
        {LogLevel::Error, "file 'params/Player\\x0AParam.json' is missing"},
        {LogLevel::Warning, "read 'a\\x09b\\x0D\\x1B[2J\\x7F\\x00z'"},
    };
    EXPECT_EQ(capture.Lines(), expected);
}

TEST(Utf8Test, WellFormedSequencesPassAndEveryOtherByteIsEscaped) {
    struct Case {
        std::string_view text;
        bool valid;
        std::string_view escaped;
    };
    const Case cases[] = {
        {"", true, ""},
        {"plain ascii\n", true, "plain ascii\n"},  // EscapeForLine's business, not this one's
        {"\xC3\xA9\xE3\x81\x82\xF0\x9F\x8E\xAE", true, "\xC3\xA9\xE3\x81\x82\xF0\x9F\x8E\xAE"},
        {"\xFF", false, "\\xFF"},
        {"a\xC3", false, "a\\xC3"},                        // cut short
        {"\xC0\xAF", false, "\\xC0\\xAF"},                // overlong '/'
        {"\xE0\x80\xAF", false, "\\xE0\\x80\\xAF"},      // overlong, three bytes
        {"\xED\xA0\x80", false, "\\xED\\xA0\\x80"},      // a surrogate
        {"\xF4\x90\x80\x80", false, "\\xF4\\x90\\x80\\x80"},  // past U+10FFFF
        {"\x80x", false, "\\x80x"},                        // a lone continuation byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.escaped));
        EXPECT_EQ(Utf8::IsValid(c.text), c.valid);
        EXPECT_EQ(Utf8::EscapeInvalid(c.text), c.escaped);
        EXPECT_EQ(Utf8::IsOneLine(c.text), c.valid && c.text.find('\n') == std::string_view::npos);
    }
}

TEST_F(LogTest, MessagesBelowTheLevelAreDropped) {
    struct Case {
        LogLevel level;
        std::vector<LogLevel> kept;
    };
    const Case cases[] = {
        {LogLevel::Info, {LogLevel::Info, LogLevel::Warning, LogLevel::Error}},
        {LogLevel::Warning, {LogLevel::Warning, LogLevel::Error}},
        {LogLevel::Error, {LogLevel::Error}},
        {LogLevel::Off, {}},
    };
    for (const Case& c : cases) {
        Log::SetLevel(c.level);
        EXPECT_EQ(Log::GetLevel(), c.level);
        LogCapture capture;
        Log::Info("i");
        Log::Warning("w {}", 1);
        Log::Error("e");
        std::vector<LogLevel> seen;
        for (const LogLine& line : capture.Lines()) {
            seen.push_back(line.level);
        }
        EXPECT_EQ(seen, c.kept) << "level " << static_cast<int>(c.level);
        // Relies on the enumerators rising from Info to Off: at Info and Warning the comparison is
        // true, at Error and Off it is false.
        EXPECT_EQ(Log::IsEnabled(LogLevel::Warning), c.level <= LogLevel::Warning);
    }
}

TEST_F(LogTest, EachCaptureSeesOnlyItsOwnLifetime) {
    Log::SetLevel(LogLevel::Info);
    // Captures do not take lines from each other: "two" reaches both, and outer goes on listening
    // after inner ends.
    LogCapture outer;
    Log::Info("one");
    {
        LogCapture inner;
        Log::Info("two");
        EXPECT_EQ(inner.Texts(LogLevel::Info), (std::vector<std::string>{"two"}));
    }
    Log::Info("three");
    EXPECT_EQ(outer.Texts(LogLevel::Info), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(LogTest, ConcurrentWritersLoseNothing) {
    Log::SetLevel(LogLevel::Info);
    LogCapture capture;
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([] {
            for (int i = 0; i < 200; ++i) {
                Log::Info("並行");
            }
        });
    }
    // Every writer must be joined before the count is read; destroying a thread that is still
    // joinable would also end the program.
    for (std::thread& writer : writers) {
        writer.join();
    }
    // Four threads times 200 messages. Count needs an exact match, so a garbled line would be
    // missing from the total just like a lost one.
    EXPECT_EQ(capture.Count(LogLevel::Info, "並行"), 800u);
}

TEST_F(LogTest, ConsoleLineIsLevelThenMessage) {
    Log::SetLevel(LogLevel::Info);
    ::testing::internal::CaptureStderr();
    Log::Warning("セーブに失敗しました: {}", "disk full");
    Log::Error("plain");
    // Ends the redirection begun above and returns what was written, so both messages have to be
    // logged before it.
    const std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(output, "[warning] セーブに失敗しました: disk full\n[error] plain\n");
}

TEST(LogParseTest, ParsesLevelNames) {
    struct Case {
        const char* name;
        std::optional<LogLevel> expected;
    };
    // Case is ignored and "warn" is a second name for warning, but otherwise the whole name must
    // match: no trimming, no prefixes, no longer forms. Anything else gives nullopt, which cannot
    // be confused with a level.
    const Case cases[] = {
        {"info", LogLevel::Info},    {"warning", LogLevel::Warning},
        {"warn", LogLevel::Warning}, {"error", LogLevel::Error},
        {"off", LogLevel::Off},      {"WARN", LogLevel::Warning},
        {"Error", LogLevel::Error},  {"", std::nullopt},
        {"debug", std::nullopt},     {"warnings", std::nullopt},
        {" info", std::nullopt},     {"err", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Log::ParseLogLevel(c.name), c.expected) << '"' << c.name << '"';
    }
}

}  // namespace
}  // namespace engine

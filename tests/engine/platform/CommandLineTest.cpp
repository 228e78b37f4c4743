#include "engine/platform/CommandLine.h"

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

using Args = std::vector<std::string_view>;

// Brackets show where an argument begins and ends, so blanks and empty values can be told apart in
// a failure: --frames followed by ' 7' gives "[--frames] [ 7] ".
std::string Joined(const Args& args) {
    std::string text;
    for (const auto arg : args)
        text.append("[").append(arg).append("] ");
    return text;
}

// ---------------------------------------------------------------------------------------------
// Parsing

TEST(CommandLineTest, GoodCommandLinesGiveTheirSettings) {
    struct Case {
        Args args;
        void (*expect)(ParsedCommandLine&);
    };
    const Case cases[] = {
        // Nothing given: the application's defaults, except that no window was asked away and
        // no frame count was set.
        {{}, [](ParsedCommandLine&) {}},
        {{"--headless"}, [](ParsedCommandLine& p) { p.settings.headless = true; }},
        {{"--help"}, [](ParsedCommandLine& p) { p.showHelp = true; }},
        {{"-h"}, [](ParsedCommandLine& p) { p.showHelp = true; }},
        {{"--frames", "0"}, [](ParsedCommandLine& p) { p.settings.frames = 0; }},
        {{"--frames", "2147483647"}, [](ParsedCommandLine& p) { p.settings.frames = 2147483647; }},
        {{"--frames", "3", "--frames", "5"}, [](ParsedCommandLine& p) { p.settings.frames = 5; }},
        {{"--fixed-dt", "0.0166667"}, [](ParsedCommandLine& p) { p.settings.fixedDeltaTime = 0.0166667f; }},
        {{"--fixed-dt", "1e-3"}, [](ParsedCommandLine& p) { p.settings.fixedDeltaTime = 0.001f; }},
        {{"--seed", "0"}, [](ParsedCommandLine& p) { p.settings.seed = 0; }},
        {{"--seed", "18446744073709551615"},
         [](ParsedCommandLine& p) { p.settings.seed = UINT64_C(18446744073709551615); }},
        {{"--log-level", "warning"}, [](ParsedCommandLine& p) { p.settings.logLevel = LogLevel::Warning; }},
        {{"--log-level", "ERROR"}, [](ParsedCommandLine& p) { p.settings.logLevel = LogLevel::Error; }},
        {{"--log-level", "off"}, [](ParsedCommandLine& p) { p.settings.logLevel = LogLevel::Off; }},
        {{"--scene", "Course"}, [](ParsedCommandLine& p) { p.settings.initialScene = "Course"; }},
        {{"--scene", "1"}, [](ParsedCommandLine& p) { p.settings.initialScene = "1"; }},
        // Only the first '=' splits; a value may start with "--" in this form.
        {{"--scene=--odd=name"}, [](ParsedCommandLine& p) { p.settings.initialScene = "--odd=name"; }},
        {{"--data-dir", "saves/run 1"}, [](ParsedCommandLine& p) { p.settings.dataDir = "saves/run 1"; }},
        // Alone it is the game's default; its value goes only after "=", so a following option
        // stays an option.
        {{"--autoplay"}, [](ParsedCommandLine& p) { p.settings.autoplay = "best"; }},
        {{"--autoplay=worst"}, [](ParsedCommandLine& p) { p.settings.autoplay = "worst"; }},
        {{"--autoplay", "--headless"},
         [](ParsedCommandLine& p) {
             p.settings.autoplay = "best";
             p.settings.headless = true;
         }},
        // Watching: unset leaves it to the run (on in a window, off headless); the last one holds.
        {{"--watch"}, [](ParsedCommandLine& p) { p.settings.watchAssets = true; }},
        {{"--headless", "--watch", "--no-watch"},
         [](ParsedCommandLine& p) {
             p.settings.headless = true;
             p.settings.watchAssets = false;
         }},
        {{"--no-debug-menu"}, [](ParsedCommandLine& p) { p.settings.debugMenu = false; }},
        {{"--headless", "--frames=12", "--fixed-dt=0.02", "--seed=42", "--log-level=info", "--scene=Menu",
          "--data-dir=out"},
         [](ParsedCommandLine& p) {
             p.settings.headless = true;
             p.settings.frames = 12;
             p.settings.fixedDeltaTime = 0.02f;
             p.settings.seed = 42;
             p.settings.logLevel = LogLevel::Info;
             p.settings.initialScene = "Menu";
             p.settings.dataDir = "out";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        ParsedCommandLine expected;
        expected.settings.headless = false;
        c.expect(expected);

        const CommandLineResult result = ParseCommandLine(c.args);
        const auto* error = std::get_if<CommandLineError>(&result);
        ASSERT_EQ(error, nullptr) << error->message;
        const auto& got = std::get<ParsedCommandLine>(result);
        EXPECT_EQ(got.showHelp, expected.showHelp);
        EXPECT_EQ(got.settings.headless, expected.settings.headless);
        EXPECT_EQ(got.settings.frames, expected.settings.frames);
        EXPECT_FLOAT_EQ(got.settings.fixedDeltaTime, expected.settings.fixedDeltaTime);
        EXPECT_EQ(got.settings.seed, expected.settings.seed);
        EXPECT_EQ(got.settings.logLevel, expected.settings.logLevel);
        EXPECT_EQ(got.settings.initialScene, expected.settings.initialScene);
        EXPECT_EQ(got.settings.dataDir, expected.settings.dataDir);
        EXPECT_EQ(got.settings.assetsRoot, expected.settings.assetsRoot);
        EXPECT_EQ(got.settings.autoplay, expected.settings.autoplay);
        EXPECT_EQ(got.settings.watchAssets, expected.settings.watchAssets);
        EXPECT_EQ(got.settings.debugMenu, expected.settings.debugMenu);
    }
}

TEST(CommandLineTest, BadCommandLinesNameTheOptionAndTheProblem) {
    struct Case {
        Args args;
        std::string_view subject;
        std::string_view gist;
    };
    const Case cases[] = {
        {{"--bogus"}, "--bogus", "unknown option"},
        {{"--bogus=1"}, "--bogus", "unknown option"},
        {{"-x"}, "-x", "unknown option"},
        {{"--Headless"}, "--Headless", "unknown option"},
        {{"stray"}, "'stray'", "unexpected argument"},
        {{"--headless", "stray"}, "'stray'", "unexpected argument"},
        {{"-"}, "'-'", "unexpected argument"},
        {{"--"}, "'--'", "unexpected argument"},
        {{"--headless=yes"}, "--headless", "takes no value"},
        {{"--watch=yes"}, "--watch", "takes no value"},
        {{"--help=1"}, "--help", "takes no value"},
        {{"--autoplay="}, "--autoplay", "missing value after ="},
        {{"--autoplay", "worst"}, "'worst'", "unexpected argument"},
        {{"--frames"}, "--frames", "missing value N"},
        {{"--data-dir", "--headless"}, "--data-dir", "missing value DIR"},
        {{"--frames", "abc"}, "--frames", "'abc' is not a whole number of frames"},
        // Echoed arguments keep the message one printable UTF-8 line.
        {{"--frames\n0"}, "--frames\\x0a0", "unknown option"},
        {{"--\xff\xe3\x81\x82"}, "--\\xff\xe3\x81\x82", "unknown option"},
        {{"--frames", "\xc3"}, "--frames", "'\\xc3' is not a whole number"},
        {{"--frames", "-1"}, "--frames", "'-1' is not a whole number of frames"},
        {{"--frames", "+3"}, "--frames", "'+3' is not a whole number of frames"},
        {{"--frames", "1.5"}, "--frames", "'1.5' is not a whole number of frames"},
        {{"--frames", " 7"}, "--frames", "' 7' is not a whole number of frames"},
        {{"--frames="}, "--frames", "'' is not a whole number of frames"},
        {{"--frames", "2147483648"}, "--frames", "too many frames"},
        {{"--fixed-dt", "0"}, "--fixed-dt", "not more than 0"},
        {{"--fixed-dt", "-0.1"}, "--fixed-dt", "not more than 0"},
        {{"--fixed-dt", "nan"}, "--fixed-dt", "not a finite number"},
        {{"--fixed-dt", "inf"}, "--fixed-dt", "not a finite number"},
        {{"--fixed-dt", "1x"}, "--fixed-dt", "'1x' is not a number of seconds"},
        {{"--fixed-dt="}, "--fixed-dt", "not a number of seconds"},
        {{"--fixed-dt", "1e400"}, "--fixed-dt", "out of range"},
        {{"--fixed-dt", "1e-60"}, "--fixed-dt", "out of range"},  // rounds to 0 as a float
        {{"--seed", "-1"}, "--seed", "'-1' is not a whole number"},
        {{"--seed", "0x10"}, "--seed", "'0x10' is not a whole number"},
        {{"--seed", "18446744073709551616"}, "--seed", "too large"},
        {{"--log-level", "loud"}, "--log-level", "'loud' is not a log level"},
        {{"--scene="}, "--scene", "empty"},
        {{"--data-dir="}, "--data-dir", "empty"},
        {{"--frames", "1\n2"}, "--frames", "'1\\x0a2'"},  // stays one line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const CommandLineResult result = ParseCommandLine(c.args);
        const auto* error = std::get_if<CommandLineError>(&result);
        ASSERT_NE(error, nullptr);
        EXPECT_TRUE(error->message.starts_with("forcerun: " + std::string(c.subject) + ": "))
            << error->message;
        EXPECT_NE(error->message.find(c.gist), std::string::npos) << error->message;
        EXPECT_EQ(error->message.find('\n'), std::string::npos) << error->message;
    }
}

TEST(CommandLineTest, RecordAndReplayTakeAFileEach) {
    const CommandLineResult result =
        ParseCommandLine(Args{"--record", "out/run 1.jsonl", "--replay=in.jsonl"});
    const auto* parsed = std::get_if<ParsedCommandLine>(&result);
    ASSERT_NE(parsed, nullptr) << std::get<CommandLineError>(result).message;
    EXPECT_EQ(parsed->settings.recordFile, fs::path("out/run 1.jsonl"));
    EXPECT_EQ(parsed->settings.replayFile, fs::path("in.jsonl"));

    struct Case {
        Args args;
        std::string_view message;
    };
    // The last row spells one file in two ways, run.jsonl and ./run.jsonl, so the parser has to
    // compare the files the paths lead to and not their text. The message quotes the spelling
    // given to --record.
    const Case cases[] = {
        {{"--record"}, "forcerun: --record: missing value FILE"},
        {{"--replay="}, "forcerun: --replay: needs a file, not an empty value"},
        {{"--record="}, "forcerun: --record: needs a file, not an empty value"},
        // Recording over the replayed file would truncate it before it is read.
        {{"--replay", "run.jsonl", "--record", "./run.jsonl"},
         "forcerun: --record: './run.jsonl' is the file being replayed; recording would overwrite it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const CommandLineResult bad = ParseCommandLine(c.args);
        const auto* error = std::get_if<CommandLineError>(&bad);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->message, c.message);
    }
    for (const std::string_view entry : {"\n  --record FILE ", "\n  --replay FILE "})
        EXPECT_NE(Usage().find(entry), std::string::npos) << entry;
}

TEST(CommandLineTest, CaptureTakesAFileAndCountsFromOne) {
    struct Good {
        Args args;
        // Without the matching option these are 1, -1, 1 and 0. The -1 and the 0 lie outside what
        // --capture-frames and --capture-width accept, so they cannot be confused with a number
        // the user typed.
        int from, frames, every, width;
    };
    // In the last row --capture-every comes before --capture, so whether a capture was requested
    // can be decided only after the whole line is read.
    const Good good[] = {
        {{"--capture", "run.png"}, 1, -1, 1, 0},
        {{"--capture=run.png", "--capture-from", "30", "--capture-frames=600", "--capture-every", "3",
          "--capture-width", "240"},
         30, 600, 3, 240},
        {{"--capture-every=2", "--capture", "run.png"}, 1, -1, 2, 0},  // order does not matter
    };
    for (const Good& c : good) {
        SCOPED_TRACE(Joined(c.args));
        const CommandLineResult result = ParseCommandLine(c.args);
        const auto* parsed = std::get_if<ParsedCommandLine>(&result);
        ASSERT_NE(parsed, nullptr) << std::get<CommandLineError>(result).message;
        EXPECT_EQ(parsed->settings.capturePath, fs::path("run.png"));
        EXPECT_EQ(parsed->settings.captureFrom, c.from);
        EXPECT_EQ(parsed->settings.captureFrames, c.frames);
        EXPECT_EQ(parsed->settings.captureEvery, c.every);
        EXPECT_EQ(parsed->settings.captureWidth, c.width);
    }

    struct Bad {
        Args args;
        std::string_view message;
    };
    // Messages are compared whole. 2147483648 is one above the largest value accepted and gets an
    // error of its own, rather than the one for text that is no number. In the clash of ./a.png
    // with a.png the two spellings name one file, and the message uses the one given to --capture.
    const Bad bad[] = {
        {{"--capture="}, "forcerun: --capture: needs a file name, not an empty value"},
        {{"--capture", "a.png", "--capture-frames", "0"},
         "forcerun: --capture-frames: '0' is not a number of frames from 1 up"},
        {{"--capture", "a.png", "--capture-every", "-2"},
         "forcerun: --capture-every: '-2' is not a whole number from 1 up"},
        {{"--capture", "a.png", "--capture-from=0"}, "forcerun: --capture-from: '0' is not a frame number from 1 up"},
        {{"--capture", "a.png", "--capture-width", "0"},
         "forcerun: --capture-width: '0' is not from 1 to 16384 pixels"},
        {{"--capture", "a.png", "--capture-frames", "2147483648"},
         "forcerun: --capture-frames: '2147483648' is too large (at most 2147483647)"},
        // Settings of a capture nobody asked for would be dropped without a word.
        {{"--capture-every", "2"}, "forcerun: --capture-every: needs --capture FILE"},
        {{"--headless", "--capture-width=100"}, "forcerun: --capture-width: needs --capture FILE"},
        // One file for two outputs: one would destroy the other.
        {{"--capture", "a.png", "--screenshot", "./a.png"}, "forcerun: --capture: 'a.png' is also the --screenshot file"},
        {{"--replay", "a.png", "--capture", "a.png"}, "forcerun: --capture: 'a.png' is also the --replay file"},
    };
    for (const Bad& c : bad) {
        SCOPED_TRACE(Joined(c.args));
        const CommandLineResult result = ParseCommandLine(c.args);
        const auto* error = std::get_if<CommandLineError>(&result);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->message, c.message);
    }
    for (const std::string_view entry : {"\n  --capture FILE ", "\n  --capture-from N ", "\n  --capture-frames M ",
                                         "\n  --capture-every K ", "\n  --capture-width W "})
        EXPECT_NE(Usage().find(entry), std::string::npos) << entry;
}

TEST(CommandLineTest, ArgvSkipsTheProgramName) {
    // The count of 3 leaves out the closing null pointer. If the first entry were not skipped,
    // "forcerun" would be refused as an unexpected argument.
    const char* argv[] = {"forcerun", "--frames", "9", nullptr};
    const CommandLineResult result = ParseCommandLine(3, argv);
    ASSERT_TRUE(std::holds_alternative<ParsedCommandLine>(result));
    EXPECT_EQ(std::get<ParsedCommandLine>(result).settings.frames, 9);
}

TEST(CommandLineTest, UsageListsEveryOptionWithItsArgument) {
    const std::string usage = Usage();
    for (const std::string_view entry : {"-h, --help", "--data-dir DIR", "--scene NAME|INDEX", "--headless",
                                         "--frames N", "--fixed-dt S", "--seed N", "--log-level LEVEL",
                                         "--autoplay[=POLICY]"}) {
        // Each at the start of its own line, followed by its explanation.
        const std::string line = "\n  " + std::string(entry) + " ";
        const auto at = usage.find(line);
        ASSERT_NE(at, std::string::npos) << entry << "\n" << usage;
        // The searched text itself begins with a line break, so this search starts one character
        // later; otherwise it would find that one.
        const auto end = usage.find('\n', at + 1);
        // Both sides count from that first line break, so more than 10 characters must follow the
        // entry. For --seed N the searched text is 12 characters long, and the distance has to
        // exceed 22.
        EXPECT_GT(end - at, line.size() + 10) << entry << " has no explanation";
    }
    // A user must know that a headless run stops by itself, and when.
    EXPECT_NE(usage.find(std::to_string(kDefaultHeadlessFrames)), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// The executable

struct ProcessResult {
    // -1 is none of the statuses the tests expect: 0 for a run that succeeded, 1 for one that
    // failed and 2 for a bad command line.
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const fs::path& path) {
    return forcerun::test::ReadText(path);
}

// Gives each test a temporary folder of its own, which holds the data folder of the runs and the
// recordings, so tests do not see each other's files.
class ForcerunExeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "forcerun-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Dir = pattern;
    }
    void TearDown() override {
        // With an error code, remove_all reports trouble there instead of throwing, so a failed
        // clean-up does not fail the test.
        std::error_code ec;
        fs::remove_all(m_Dir, ec);
    }

    /// Runs the game with the fixture's assets and a data folder of its own; `env` changes more.
    ProcessResult Run(const Args& args, forcerun::test::ChildEnvironment env = {}) {
        std::vector<std::string> argv{FORCERUN_EXE};
        argv.insert(argv.end(), args.begin(), args.end());
        env.emplace("FORCERUN_ASSETS_DIR", FORCERUN_TEST_ASSETS_DIR);
        // Kept inside m_Dir, so TearDown removes what the run saved and the user's own data folder
        // is left alone.
        env.emplace("FORCERUN_DATA_DIR", (m_Dir / "data").string());
        const forcerun::test::ChildResult child = forcerun::test::RunChild(argv, std::chrono::seconds(120), env);
        return ProcessResult{child.exitStatus, child.output, child.errors};
    }

    fs::path m_Dir;
};

TEST_F(ForcerunExeTest, ABadOptionExitsWithTwoAndPrintsTheErrorAndTheUsage) {
    const ProcessResult result = Run({"--headless", "--frames", "abc"});
    EXPECT_EQ(result.status, 2);
    // The comparison covers the whole stream: the message, one blank line, the usage and nothing
    // else, so no log line may come before it.
    EXPECT_EQ(result.err, "forcerun: --frames: 'abc' is not a whole number of frames\n\n" + Usage());
    EXPECT_EQ(result.out, "");
}

TEST_F(ForcerunExeTest, HelpPrintsTheUsageAndExitsWithZero) {
    const ProcessResult result = Run({"--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, Usage());
    EXPECT_EQ(result.err, "");
}

TEST_F(ForcerunExeTest, AHeadlessRunPlaysItsScene) {
    const ProcessResult result = Run({"--headless", "--frames", "3", "--scene", "Course", "--seed", "7"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("scene 'Course' loaded"), std::string::npos) << result.err;
    // The reason for having no window is meant for a user who did not ask for that, so an explicit
    // --headless must not produce the line.
    EXPECT_EQ(result.err.find("no window"), std::string::npos) << result.err;
}

TEST_F(ForcerunExeTest, WithoutADisplayTheRunIsHeadlessAndEndsByItself) {
    // Neither --headless nor --frames, and no display to open a window on: the run still ends,
    // having said why it has no window.
    const ProcessResult result = Run({}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    // Both variables are passed as empty strings, and the expected message speaks of them as not
    // set, so empty counts as missing.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(
        result.err.find("[info] no window: no display (DISPLAY and WAYLAND_DISPLAY are not set); running "
                        "headless\n"),
        std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("scene 'Menu' loaded"), std::string::npos) << result.err;
}

TEST_F(ForcerunExeTest, LogLevelQuietsTheRun) {
    // --headless is left out, so on a machine without a display the [info] line about the missing
    // window is one of those the level has to hold back.
    const ProcessResult result = Run({"--log-level", "error", "--frames", "1"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
}

TEST_F(ForcerunExeTest, AnUnknownSceneFailsTheRunWithOne) {
    const ProcessResult result = Run({"--headless", "--frames", "1", "--scene", "Nowhere"});
    // The parser accepts the name without checking which scenes exist; the failure arises in the
    // run and gives 1, not the 2 of a bad command line.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("no scene named 'Nowhere'"), std::string::npos) << result.err;
}

TEST_F(ForcerunExeTest, ARecordedRunReplaysAndABadReplayFailsTheRun) {
    const std::string recording = (m_Dir / "run.jsonl").string();
    ProcessResult result = Run({"--headless", "--frames", "3", "--record", recording});
    ASSERT_EQ(result.status, 0) << result.err;
    // One line per frame, counted from 1, even when nothing was touched. The file is read after
    // the process has ended, so it must be complete by then.
    EXPECT_EQ(ReadFile(recording),
              "{\"frame\":1,\"touches\":[],\"mouse\":{\"x\":0.0,\"y\":0.0,\"button\":\"None\"}}\n"
              "{\"frame\":2,\"touches\":[],\"mouse\":{\"x\":0.0,\"y\":0.0,\"button\":\"None\"}}\n"
              "{\"frame\":3,\"touches\":[],\"mouse\":{\"x\":0.0,\"y\":0.0,\"button\":\"None\"}}\n");

    // Asks for one frame more than was recorded: the replay running out is logged but is no
    // failure.
    result = Run({"--headless", "--frames", "4", "--replay", recording});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("ended after 3 frames"), std::string::npos) << result.err;

    const std::string bad = (m_Dir / "bad.jsonl").string();
    // The temporary stream is destroyed at the end of this statement, which writes out and closes
    // the file before the child opens it.
    std::ofstream(bad) << "{\"frame\":1}\n";
    result = Run({"--headless", "--frames", "4", "--replay", bad});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("[error] Cannot replay input: " + bad + ":1: the frame has no \"touches\"\n"),
              std::string::npos)
        << result.err;
}

TEST_F(ForcerunExeTest, ARecordingThatCannotBeWrittenFailsTheRun) {
    // /dev/full opens but takes no byte: the first frame's line fails, and the run, though it
    // plays on, must not end as if the file had been made.
    const ProcessResult result = Run({"--headless", "--frames", "3", "--record", "/dev/full"});
    EXPECT_EQ(result.status, 1) << result.err;
    // The message names frame 1, the first that could not be written, although three frames were
    // asked for.
    EXPECT_NE(result.err.find("[error] Writing the input recording \"/dev/full\" failed at frame 1"),
              std::string::npos)
        << result.err;
}

}  // namespace
}  // namespace engine

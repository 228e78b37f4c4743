// The window and screenshot options of the command line.

#include "engine/platform/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace engine {
namespace {

using Args = std::vector<std::string_view>;

// Each setting is read back from ParsedCommandLine, so parser and defaults are checked together
// without starting the application.
TEST(ScreenOptions, SizesAndScreenshotReachTheSettings) {
    const auto defaults = std::get<ParsedCommandLine>(ParseCommandLine(Args{})).settings;
    EXPECT_EQ(defaults.width, 540);
    EXPECT_EQ(defaults.height, 960);
    EXPECT_TRUE(defaults.screenshotPath.empty());
    EXPECT_EQ(defaults.screenshotFrame, 1);

    // The two spellings are mixed on purpose: a value in the next argument (`--width 720`) and one
    // after an equals sign (`--height=1280`).
    const auto result = ParseCommandLine(
        Args{"--width", "720", "--height=1280", "--screenshot", "docs/shot.png", "--screenshot-frame", "30"});
    // gtest builds the streamed message only when the assertion fails, so
    // std::get<CommandLineError> is not reached while the result holds settings.
    ASSERT_TRUE(std::holds_alternative<ParsedCommandLine>(result))
        << std::get<CommandLineError>(result).message;
    const AppSettings& s = std::get<ParsedCommandLine>(result).settings;
    EXPECT_EQ(s.width, 720);
    EXPECT_EQ(s.height, 1280);
    EXPECT_EQ(s.screenshotPath, "docs/shot.png");
    EXPECT_EQ(s.screenshotFrame, 30);
}

TEST(ScreenOptions, BadValuesAreOneLineErrorsNamingTheOption) {
    // 99999999999 does not fit a 32-bit int, yet it has to be reported as out of range; the "whole
    // number" message is kept for text such as 'wide'.
    const std::pair<Args, std::string> cases[] = {
        {{"--width", "0"}, "forcerun: --width: '0' is not from 1 to 16384 pixels"},
        {{"--height", "99999999999"}, "forcerun: --height: '99999999999' is not from 1 to 16384 pixels"},
        {{"--width", "wide"}, "forcerun: --width: 'wide' is not a whole number of pixels"},
        {{"--screenshot="}, "forcerun: --screenshot: needs a file name, not an empty value"},
        {{"--screenshot-frame", "0"}, "forcerun: --screenshot-frame: '0' is not a frame number from 1 up"},
        {{"--screenshot-frame", "-2"}, "forcerun: --screenshot-frame: '-2' is not a frame number from 1 up"},
    };
    for (const auto& [args, message] : cases) {
        const auto result = ParseCommandLine(args);
        // The assertion is fatal because std::get on the next line throws when the variant holds
        // the other type.
        ASSERT_TRUE(std::holds_alternative<CommandLineError>(result)) << message;
        EXPECT_EQ(std::get<CommandLineError>(result).message, message);
    }
    for (const char* option : {"--width N", "--height N", "--screenshot FILE", "--screenshot-frame N"})
        EXPECT_NE(Usage().find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace engine

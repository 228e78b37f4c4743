// forcerun-stage as a designer runs it: the built program as a child process.

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace forcerun::test {
namespace {

using namespace std::chrono_literals;

ChildResult RunTool(std::vector<std::string> args) {
    args.insert(args.begin(), FORCERUN_STAGE_EXE);
    return RunChild(args, 60s);
}

TEST(StageToolCli, UnknownCommandIsBadInputNamingIt) {
    const auto result = RunTool({"frobnicate"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.errors.find("'frobnicate'"), std::string::npos) << result.errors;
}

}  // namespace
}  // namespace forcerun::test

// Child processes: exit statuses, output kept apart, environment changes, signal deaths
// and the time limit.

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace forcerun::test {
namespace {

using namespace std::chrono_literals;

// Runs small shell scripts through RunChild and compares the status, signal and output that come
// back. The scripts produce each kind of ending themselves: an exit code, a signal or a sleep
// longer than the limit. The last test holds a Child directly, because it has to read the log and
// send a signal while the program still runs.
ChildResult Shell(const std::string& script, const ChildEnvironment& env = {},
                  std::chrono::milliseconds timeout = 10s) {
    return RunChild({"/bin/sh", "-c", script}, timeout, env);
}

TEST(ChildProcess, ExitStatusAndBothStreamsComeBackApart) {
    const ChildResult result = Shell("echo out; echo err >&2; exit 3");
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.signal, 0);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.output, "out\n");
    EXPECT_EQ(result.errors, "err\n");
    EXPECT_EQ(Shell("exit 0").exitStatus, 0);
}

TEST(ChildProcess, EnvironmentIsChangedForTheChildOnly) {
    ::setenv("FORCERUN_CHILD_TEST_GONE", "here", 1);
    // The shell's "-unset" form prints its word only for a variable that does not exist, so this
    // tells a removed variable from an empty one.
    const ChildResult result =
        Shell("echo \"${FORCERUN_CHILD_TEST_SET}|${FORCERUN_CHILD_TEST_GONE-unset}\"",
              {{"FORCERUN_CHILD_TEST_SET", "a b"}, {"FORCERUN_CHILD_TEST_GONE", ""}});
    EXPECT_EQ(result.output, "a b|unset\n");
    EXPECT_STREQ(::getenv("FORCERUN_CHILD_TEST_GONE"), "here");
    ::unsetenv("FORCERUN_CHILD_TEST_GONE");
}

TEST(ChildProcess, ASignalDeathIsNoExitStatus) {
    // $$ is the shell's own process id, so the shell itself dies by the signal.
    const ChildResult result = Shell("kill -TERM $$");
    EXPECT_EQ(result.exitStatus, -1);
    EXPECT_EQ(result.signal, SIGTERM);
    EXPECT_FALSE(result.timedOut);
}

TEST(ChildProcess, TheTimeLimitKillsAndSaysSo) {
    const auto begin = std::chrono::steady_clock::now();
    // exec puts sleep in the shell's place, so the kill reaches the sleeper and leaves no orphan
    // behind.
    const ChildResult result = Shell("echo started; exec sleep 30", {}, 300ms);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.exitStatus, -1);
    EXPECT_EQ(result.signal, SIGKILL);
    EXPECT_EQ(result.output, "started\n") << "what it printed before the limit is kept";
}

TEST(ChildProcess, AProgramThatCannotStartExitsWith127) {
    EXPECT_EQ(RunChild({"/nonexistent/program"}, 10s).exitStatus, 127);
}

TEST(ChildProcess, ASharedLogIsReadableWhileTheChildRuns) {
    const std::filesystem::path log =
        std::filesystem::temp_directory_path() / ("forcerun-child-log-" + std::to_string(::getpid()));
    Child child({"/bin/sh", "-c", "echo early; echo late >&2; exec sleep 30"}, {}, log);
    // "late" is written last, so finding it means both lines are there. The loop gives up after
    // 500 waits of 10 ms, about 5 s.
    for (int i = 0; i < 500 && ReadText(log).find("late") == std::string::npos; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(child.IsRunning());
    EXPECT_EQ(ReadText(log), "early\nlate\n");
    child.Signal(SIGTERM);
    const ChildResult result = child.Wait(5s);
    EXPECT_EQ(result.signal, SIGTERM);
    EXPECT_EQ(result.output, "early\nlate\n");
    // Child removes only a folder it made itself, so the test deletes its own log.
    std::filesystem::remove(log);
}

}  // namespace
}  // namespace forcerun::test

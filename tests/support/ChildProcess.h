#pragma once
// Running a program as a child process from a test: start it with a changed environment, wait
// for it with a time limit (killing it when the limit passes), and read what it printed. One
// launcher for every suite that runs the forcerun executable or a tool beside it.

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

namespace forcerun::test {

struct ChildResult {
    /// The exit status; -1 when the child did not exit by itself (a signal, or the time limit).
    int exitStatus = -1;
    /// The signal that ended the child; 0 when it exited. SIGKILL after a time-out.
    int signal = 0;
    bool timedOut = false;
    /// What it wrote to standard output and to standard error.
    std::string output;
    std::string errors;
};

/// Environment changes: a variable is set to its value; an empty value removes it.
using ChildEnvironment = std::map<std::string, std::string>;

class Child {
public:
    /// Starts `argv[0]` (a path; no shell, no search) with standard input from /dev/null.
    /// Standard output and error go to `log` together when it is given (readable while the child
    /// runs), and otherwise to files of the child's own, read back apart by Wait. A program that
    /// cannot be started exits with 127.
    explicit Child(const std::vector<std::string>& argv, const ChildEnvironment& env = {},
                   const std::filesystem::path& log = {});
    /// Kills the child if it still runs.
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool IsRunning();
    /// Sends `signal` if the child still runs.
    void Signal(int signal);
    /// Waits up to `timeout`, then kills the child. With a shared log, `output` holds the log.
    ChildResult Wait(std::chrono::milliseconds timeout);

private:
    pid_t m_Pid = -1;
    int m_Status = 0;
    bool m_Reaped = false;
    std::filesystem::path m_Folder;  // the child's own output files; empty with a shared log
    std::filesystem::path m_Log;
};

/// Starts, waits and reads in one call.
ChildResult RunChild(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                     const ChildEnvironment& env = {});

/// A file's whole text ("" when it cannot be read).
std::string ReadText(const std::filesystem::path& file);

}  // namespace forcerun::test

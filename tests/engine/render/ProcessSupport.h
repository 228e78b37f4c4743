#pragma once
// Runs the forcerun executable (and a virtual X display) as child processes for end-to-end cases.

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

namespace engine::test {

/// A child process with its standard output and error going to one file.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
          const std::filesystem::path& output);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool IsRunning();
    /// Sends `signal` (if still running).
    void Signal(int signal);
    /// Waits up to `timeout`; returns the exit status, or -1 for a signal death or a timeout
    /// (the child is then killed).
    int Wait(std::chrono::milliseconds timeout);

private:
    pid_t m_Pid = -1;
    int m_Status = -2;
};

std::string ReadText(const std::filesystem::path& file);
/// A fresh, empty folder for one test's files.
std::filesystem::path ScratchFolder(const std::string& name);

}  // namespace engine::test

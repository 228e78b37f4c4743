/*
 * Starts a program with fork and execve, sends its output to files and collects its end with
 * waitpid. The constructor launches, IsRunning polls, and Wait polls until the time limit, then
 * turns the status into a ChildResult and reads the files. A child can be reaped once, so m_Reaped
 * records that m_Status is final and m_Pid must not be used again.
 */
#include "ChildProcess.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace forcerun::test {

namespace fs = std::filesystem;

Child::Child(const std::vector<std::string>& argv, const ChildEnvironment& env, const fs::path& log) {
    fs::path out = log;
    fs::path err = log;
    if (log.empty()) {
        // mkdtemp writes the folder's name over the six X's, so the pattern has to be a writable
        // string.
        std::string pattern = (fs::temp_directory_path() / "forcerun-child-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_Folder = pattern;
            out = m_Folder / "out";
            err = m_Folder / "err";
        }
    }
    m_Log = log;

    // Everything the child needs is prepared before fork: only async-signal-safe calls after it.
    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // Skips variables that the caller changes or removes; the loop below adds back those with
        // a value, so no name appears twice.
        if (env.count(entry.substr(0, entry.find('='))) == 0)
            envStrings.push_back(entry);
    }
    for (const auto& [key, value] : env)
        if (!value.empty())
            envStrings.push_back(key + "=" + value);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    // The pointers are taken once envStrings is complete, because a later push_back could move the
    // strings and leave them dangling.
    for (std::string& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string outPath = out.string();
    const std::string errPath = err.string();
    const bool shared = outPath == errPath;

    m_Pid = ::fork();
    if (m_Pid == 0) {
        const int outFd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A shared log is opened once: both streams then use one file offset and append after each
        // other, where two separate opens would overwrite each other's text.
        const int errFd = shared ? outFd : ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (outFd >= 0)
            ::dup2(outFd, 1);
        if (errFd >= 0)
            ::dup2(errFd, 2);
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0)
            ::dup2(null, 0);
        // execve returns only on failure. _exit then ends the copy without running the parent's
        // exit handlers or flushing its buffers a second time.
        if (args[0] != nullptr)
            ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
}

Child::~Child() {
    if (IsRunning()) {
        ::kill(m_Pid, SIGKILL);
        ::waitpid(m_Pid, &m_Status, 0);
    }
    if (!m_Folder.empty()) {
        std::error_code ignored;
        fs::remove_all(m_Folder, ignored);
    }
}

bool Child::IsRunning() {
    // A failed fork leaves m_Pid at -1, and after reaping the system may give the number to
    // another process.
    if (m_Pid <= 0 || m_Reaped)
        return false;
    if (::waitpid(m_Pid, &m_Status, WNOHANG) == m_Pid) {
        m_Reaped = true;
        return false;
    }
    return true;
}

void Child::Signal(int signal) {
    if (IsRunning())
        ::kill(m_Pid, signal);
}

ChildResult Child::Wait(std::chrono::milliseconds timeout) {
    ChildResult result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (IsRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (IsRunning()) {
        ::kill(m_Pid, SIGKILL);
        ::waitpid(m_Pid, &m_Status, 0);
        m_Reaped = true;
        result.timedOut = true;
    }
    if (m_Reaped) {
        // A death by signal leaves exitStatus at -1, and an exit leaves signal at 0.
        if (WIFEXITED(m_Status))
            result.exitStatus = WEXITSTATUS(m_Status);
        else if (WIFSIGNALED(m_Status))
            result.signal = WTERMSIG(m_Status);
    }
    if (!m_Folder.empty()) {
        result.output = ReadText(m_Folder / "out");
        result.errors = ReadText(m_Folder / "err");
    } else {
        result.output = ReadText(m_Log);
    }
    return result;
}

ChildResult RunChild(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                     const ChildEnvironment& env) {
    Child child(argv, env);
    return child.Wait(timeout);
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace forcerun::test

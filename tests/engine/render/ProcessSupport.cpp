/*
 * Starts a program as a child process with its output in a file, then polls, signals or waits for
 * it, and adds small file helpers. The stored status links the methods: IsRunning fills it once
 * the child ends, and the others ask IsRunning before they signal or kill.
 */
#include "ProcessSupport.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace engine::test {

Child::Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
             const std::filesystem::path& output) {
    // Everything the child needs is prepared before fork: only async-signal-safe calls after it.
    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('='));
        if (env.count(key) == 0)
            envStrings.push_back(entry);
    }
    // An empty value unsets a variable: with {"FOO", ""} the loop above drops the inherited FOO
    // and nothing is added here.
    for (const auto& [key, value] : env)
        if (!value.empty())
            envStrings.push_back(key + "=" + value);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Pointers are taken only once envStrings is complete, since its growth could move the
    // strings.
    std::vector<char*> envp;
    for (std::string& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string out = output.string();

    m_Pid = fork();
    if (m_Pid == 0) {
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        const int null = open("/dev/null", O_RDONLY);
        if (null >= 0)
            dup2(null, 0);
        execve(args[0], args.data(), envp.data());
        // Reached only if execve fails, so Wait then returns 127. _exit skips the exit handlers
        // and stream buffers copied from the parent.
        _exit(127);
    }
}

Child::~Child() {
    if (IsRunning()) {
        kill(m_Pid, SIGKILL);
        waitpid(m_Pid, &m_Status, 0);
    }
}

bool Child::IsRunning() {
    // -2 means not collected yet. After waitpid has reaped the child, its id may belong to another
    // process.
    if (m_Pid <= 0 || m_Status != -2)
        return false;
    int status = 0;
    if (waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
        m_Status = status;
        return false;
    }
    return true;
}

void Child::Signal(int signal) {
    if (IsRunning())
        kill(m_Pid, signal);
}

int Child::Wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (IsRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Asked again because the child may have ended during the last sleep, which still counts as a
    // normal exit.
    if (IsRunning()) {
        kill(m_Pid, SIGKILL);
        waitpid(m_Pid, &m_Status, 0);
        return -1;
    }
    return WIFEXITED(m_Status) ? WEXITSTATUS(m_Status) : -1;
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path ScratchFolder(const std::string& name) {
    // The process id keeps test processes running at the same time apart; the same name within one
    // process empties the earlier folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("forcerun-render-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace engine::test

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Directory iteration has no fixed order, so the names are sorted to make them comparable.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Makes bytes that depend on their position and on step: step 13 begins 7, 20, 33. The pattern
// repeats every 251 bytes, out of line with power-of-two block sizes, so a lost or swapped block
// shows up.
std::string Pattern(std::size_t size, unsigned step) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        text[i] = static_cast<char>((i * step + 7) % 251);
    }
    return text;
}

bool Contains(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

// A fresh folder per test; the environment and the data-path override are put back afterwards.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep test processes that run side by side out of each
        // other's folders.
        m_Dir =
            fs::temp_directory_path() / ("forcerun-files-" + std::to_string(::getpid()) + "-" + info->name());
        // A process id can come round again, so a folder left by an earlier run may be in the way.
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        for (const char* name : {"FORCERUN_DATA_DIR", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            // An unset variable is kept as nullopt and not as an empty string, so that TearDown
            // can unset it again and not leave it set to nothing.
            m_SavedEnvironment.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
    }

    void TearDown() override {
        Files::SetPersistentDataPath({});
        for (const auto& [name, value] : m_SavedEnvironment) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed removal cannot turn into a
        // test failure here.
        fs::remove_all(m_Dir, ignored);
    }

    fs::path m_Dir;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_SavedEnvironment;
};

TEST_F(FilesTest, WrittenBytesReadBackExactly) {
    // All 256 byte values, NUL and line ends among them, so that any text translation or stop at a
    // NUL would show.
    std::string everyByte;
    for (int i = 0; i < 256; ++i) {
        everyByte.push_back(static_cast<char>(i));
    }
    const std::string cases[] = {"", "{\"m_MoveSpeed\": 3}\n", everyByte, "ハイスコア\r\n\0終わり",
                                 Pattern(1 << 20, 13)};
    const fs::path target = m_Dir / "save.json";
    for (const std::string& contents : cases) {
        std::string error;
        ASSERT_TRUE(Files::WriteAllTextAtomic(target, contents, &error)) << error;
        // Compares an optional with a string, so a failed read does not pass for the empty
        // contents of the first case.
        EXPECT_EQ(Files::ReadAllText(target, &error), contents);
    }
    // Replacing over and over leaves the file alone in its folder.
    EXPECT_EQ(Entries(m_Dir), std::vector<std::string>{"save.json"});
}

TEST_F(FilesTest, TheTemporaryIsFlushedBeforeTheRenameAndTheFolderAfterIt) {
    // What each flush sees: its target, and what the file itself holds at that moment.
    struct Flush {
        Files::SyncTarget target;
        fs::path path;
        std::string fileHolds;
        bool temporaryThere;
    };
    const fs::path target = m_Dir / "save.json";
    ASSERT_TRUE(Files::WriteAllTextAtomic(target, "old"));
    std::vector<Flush> flushes;
    Files::SetSyncObserverForTesting([&](Files::SyncTarget what, const fs::path& path) {
        // Whether the path exists is asked only about the temporary. Its flush has to come while
        // it still bears its own name, before the rename takes that away.
        const bool temporaryThere = what == Files::SyncTarget::TemporaryFile && fs::exists(path);
        flushes.push_back({what, path, Files::ReadAllText(target).value_or("<none>"), temporaryThere});
    });
    const bool written = Files::WriteAllTextAtomic(target, "new");
    // Taken off before the first assertion, because a failing ASSERT returns at once and the
    // observer refers to locals of this test.
    Files::SetSyncObserverForTesting({});
    ASSERT_TRUE(written);

    ASSERT_EQ(flushes.size(), 2u) << "one flush of the temporary, one of the folder";
    EXPECT_EQ(flushes[0].target, Files::SyncTarget::TemporaryFile);
    EXPECT_EQ(flushes[0].path.parent_path(), m_Dir);
    EXPECT_TRUE(flushes[0].path.filename().string().starts_with("save.json.tmp-")) << flushes[0].path;
    EXPECT_TRUE(flushes[0].temporaryThere);
    EXPECT_EQ(flushes[0].fileHolds, "old") << "the temporary is flushed before it replaces the file";
    EXPECT_EQ(flushes[1].target, Files::SyncTarget::Folder);
    EXPECT_EQ(flushes[1].path, m_Dir);
    EXPECT_EQ(flushes[1].fileHolds, "new") << "the folder is flushed once the rename is done";
}

TEST_F(FilesTest, ReadFailuresNameThePathAndTheReason) {
    struct Case {
        fs::path path;
        const char* reason;
    };
    fs::create_directories(m_Dir / "folder");
    const Case cases[] = {
        {m_Dir / "missing.json", "No such file or directory"},
        {m_Dir / "folder", "Is a directory"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Files::ReadAllText(c.path, &error), std::nullopt);
        EXPECT_TRUE(Contains(error, c.path.string())) << error;
        EXPECT_TRUE(Contains(error, c.reason)) << error;
        // The error argument may be left out; the result is the same.
        EXPECT_EQ(Files::ReadAllText(c.path), std::nullopt);
    }
}

TEST_F(FilesTest, WriteFailuresNameThePathAndTheReasonAndLeaveNoTemporary) {
    // A plain file that the first case uses as though it were a folder.
    ASSERT_TRUE(Files::WriteAllTextAtomic(m_Dir / "plain", "a file, not a folder"));
    // Puts a folder where the third case wants its file. What is inside must still be there
    // afterwards.
    fs::create_directories(m_Dir / "taken" / "inside");
    struct Case {
        fs::path path;
        const char* reason;
    };
    const Case cases[] = {
        {m_Dir / "plain" / "save.json", "Not a directory"},
        {m_Dir / "nowhere" / "save.json", "No such file or directory"},
        // The temporary is written in full before the rename fails on the folder in the way.
        {m_Dir / "taken", "Is a directory"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Files::WriteAllTextAtomic(c.path, Pattern(4096, 3), &error));
        EXPECT_TRUE(Contains(error, c.path.string())) << error;
        EXPECT_TRUE(Contains(error, c.reason)) << error;
    }
    EXPECT_EQ(Files::ReadAllText(m_Dir / "plain"), "a file, not a folder");
    EXPECT_TRUE(fs::is_directory(m_Dir / "taken" / "inside"));
    // The same two entries as before the failures, so neither a temporary nor a missing parent
    // folder was left behind.
    EXPECT_EQ(Entries(m_Dir), (std::vector<std::string>{"plain", "taken"}));
}

// The browser build persists its data folder from this hook: a write it misses is a save lost at
// the next page load, and one reported for a failed write would persist a file that is not there.
TEST_F(FilesTest, TheReplacedHookSeesEverySucceededWriteAndNoFailedOne) {
    std::vector<std::pair<fs::path, std::string>> seen;
    // Reads the file at the moment of the call, so an entry proves both that the hook ran and that
    // the new contents were already in place.
    Files::SetReplacedHook([&](const fs::path& path) { seen.emplace_back(path, Files::ReadAllText(path).value_or("<none>")); });
    const bool first = Files::WriteAllTextAtomic(m_Dir / "savedata.json", "one");
    const bool failed = Files::WriteAllTextAtomic(m_Dir / "nowhere" / "savedata.json", "lost");
    const bool second = Files::WriteAllTextAtomic(m_Dir / "savedata.json", "two");
    Files::SetReplacedHook({});
    // Written after the hook was removed, so "three" must not turn up among the entries.
    const bool unhooked = Files::WriteAllTextAtomic(m_Dir / "savedata.json", "three");

    EXPECT_TRUE(first && second && unhooked);
    EXPECT_FALSE(failed);
    const std::vector<std::pair<fs::path, std::string>> expected = {{m_Dir / "savedata.json", "one"},
                                                                    {m_Dir / "savedata.json", "two"}};
    EXPECT_EQ(seen, expected) << "the hook runs once the new file is in place";
}

TEST_F(FilesTest, WriteFailingMidwayLeavesTheOldFile) {
    const fs::path target = m_Dir / "settings.json";
    ASSERT_TRUE(Files::WriteAllTextAtomic(target, "old contents"));

    // Root ignores permissions, so the child caps its file size instead: the temporary's write
    // fails partway, as on a full disk.
    int pipeFds[2];
    // The child's memory is its own after the fork, so its error text comes back through this
    // pipe.
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        // Lowers the limit for the child alone. With SIGXFSZ ignored, a write beyond it fails with
        // an error and does not end the process.
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        // 64 KiB against a limit of 4096 bytes, so part of the data is written before the failure.
        const bool written = Files::WriteAllTextAtomic(target, Pattern(64 * 1024, 5), &error);
        // The child answers twice: the error text through the pipe, and exit status 0 for the
        // expected failure. It leaves by _exit, which skips the exit handlers it inherited from
        // the test program.
        [[maybe_unused]] const ssize_t sent = ::write(pipeFds[1], error.data(), error.size());
        ::_exit(written ? 1 : 0);
    }
    ::close(pipeFds[1]);
    std::string error;
    char buffer[512];
    // Reads until end of file, which arrives only once every write end is closed. The parent has
    // to close its own first or it would wait forever.
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof(buffer))) > 0;) {
        error.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write was reported as done";

    EXPECT_TRUE(Contains(error, target.string())) << error;
    EXPECT_TRUE(Contains(error, "File too large")) << error;
    EXPECT_EQ(Files::ReadAllText(target), "old contents");
    EXPECT_EQ(Entries(m_Dir), std::vector<std::string>{"settings.json"});
}

TEST_F(FilesTest, OnlyTemporariesOfDeadWritersAreRemoved) {
    // A pid that is surely gone: a child that has exited and been reaped.
    const pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0)
        ::_exit(0);
    // An exited child keeps its process id until it is waited for and would still look alive, so
    // the reaping matters here.
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const fs::path target = m_Dir / "save.json";
    const std::string live = std::to_string(::getpid());
    const std::string gone = std::to_string(dead);
    // Names that must survive: the file itself, temporaries of this process and of pid 1, one
    // without a counter, one whose counter is not a number, and one belonging to another file.
    const std::vector<std::string> kept = {"save.json",
                                           "save.json.tmp-" + live + "-0",
                                           "save.json.tmp-1-0",
                                           "save.json.tmp-" + gone,
                                           "save.json.tmp-" + gone + "-x",
                                           "other.json.tmp-" + gone + "-0"};
    for (const auto& name : kept)
        ASSERT_TRUE(Files::WriteAllTextAtomic(m_Dir / name, "x"));
    ASSERT_TRUE(Files::WriteAllTextAtomic(m_Dir / ("save.json.tmp-" + gone + "-3"), "cut"));
    // The counter may have more than one digit.
    ASSERT_TRUE(Files::WriteAllTextAtomic(m_Dir / ("save.json.tmp-" + gone + "-12"), "cut"));

    EXPECT_EQ(Files::RemoveStaleTemporaries(target), 2u);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_Dir))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected) << "live writers (this one, pid 1), odd names and other files stay";
}

TEST_F(FilesTest, KilledWritersLeaveOneWholeVersion) {
    const std::string versions[] = {Pattern(200 * 1024, 13), Pattern(200 * 1024, 17)};
    const fs::path target = m_Dir / "save.json";

    // Kills are spread over about two writes, so they land in every step of one.
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(Files::WriteAllTextAtomic(target, versions[i % 2]));
    }
    const auto oneWrite = (std::chrono::steady_clock::now() - started) / 4;
    fs::remove(target);

    std::mt19937 delays(20240601);
    std::uniform_int_distribution<long long> delay(
        0, std::chrono::duration_cast<std::chrono::microseconds>(oneWrite * 2).count());
    int kills = 0;
    int seen[2] = {0, 0};
    bool existed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (kills < 300 && std::chrono::steady_clock::now() < deadline) {
        // The child says when its first write is whole, so the kill's delay counts from its
        // writing and not from its start-up, which a loaded machine can stretch past it.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::close(ready[0]);
            // Writes whichever version is not on disk, so both keep turning up; the cap only
            // matters if the kill never comes.
            for (int i = 0; i < 10000; ++i) {
                const std::optional<std::string> current = Files::ReadAllText(target);
                Files::WriteAllTextAtomic(target, versions[current == versions[0] ? 1 : 0]);
                if (i == 0) {
                    const char byte = 1;
                    [[maybe_unused]] const auto sent = ::write(ready[1], &byte, 1);
                    ::close(ready[1]);
                }
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(ready[0], &byte, 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(delays)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ++kills;

        const std::optional<std::string> contents = Files::ReadAllText(target);
        if (!contents) {
            ASSERT_FALSE(existed) << "the file vanished after kill " << kills;
            continue;
        }
        existed = true;
        const bool first = *contents == versions[0];
        ASSERT_TRUE(first || *contents == versions[1])
            << "torn file after kill " << kills << ": " << contents->size() << " bytes";
        ++seen[first ? 0 : 1];
    }
    EXPECT_GE(kills, 100);
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

TEST_F(FilesTest, KeptAsideCopiesTakeTheFirstFreeNameThenReplaceTheOldest) {
    const fs::path target = m_Dir / "settings.json";
    const auto keep = [&](const std::string& bytes) {
        std::ofstream(target, std::ios::binary | std::ios::trunc) << bytes;
        std::string error;
        const auto kept = Files::KeepAside(target, &error);
        EXPECT_TRUE(kept.has_value()) << error;
        EXPECT_EQ(Files::ReadAllText(target), bytes) << "the file itself is left as it was";
        return kept.value_or(fs::path()).filename().string();
    };
    EXPECT_EQ(keep("one"), "settings.json.damaged");
    EXPECT_EQ(keep("two"), "settings.json.damaged.2");
    EXPECT_EQ(keep("three"), "settings.json.damaged.3");
    // The second copy is made the oldest: it gives way to the fourth.
    const auto now = fs::last_write_time(m_Dir / "settings.json.damaged");
    fs::last_write_time(m_Dir / "settings.json.damaged.2", now - std::chrono::hours(1));
    EXPECT_EQ(keep("four"), "settings.json.damaged.2");
    EXPECT_EQ(Files::ReadAllText(m_Dir / "settings.json.damaged"), "one");
    EXPECT_EQ(Files::ReadAllText(m_Dir / "settings.json.damaged.2"), "four");
    EXPECT_EQ(Files::ReadAllText(m_Dir / "settings.json.damaged.3"), "three");
    EXPECT_EQ(Entries(m_Dir).size(), 4u) << "three copies at most, and no temporaries";

    std::string error;
    EXPECT_FALSE(Files::KeepAside(m_Dir / "missing.json", &error));
    EXPECT_THAT(error, ::testing::HasSubstr("missing.json"));
}

TEST_F(FilesTest, ADataFolderThatCannotBeMadeIsSaidOnceHoweverOftenItIsAskedFor) {
    Log::FlushRepeats();
    // A file where the folder's parent should be: the folder can never be made.
    std::ofstream(m_Dir / "blocker") << "x";
    Files::SetPersistentDataPath(m_Dir / "blocker" / "data");
    LogCapture log;
    for (int write = 0; write < 5; ++write)
        Files::PersistentDataPath();
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_THAT(errors[0], ::testing::HasSubstr("Cannot create the data folder"));
    EXPECT_THAT(errors[0], ::testing::HasSubstr("blocker"));
    Log::FlushRepeats();
    EXPECT_THAT(log.Texts(LogLevel::Error).back(), ::testing::EndsWith("(4 more times)"));
}

TEST_F(FilesTest, DataPathComesFromOverrideThenEnvironmentThenSdl) {
    ::setenv("XDG_DATA_HOME", (m_Dir / "xdg").c_str(), 1);
    // SDL builds its path from XDG_DATA_HOME followed by an organisation and an application name,
    // here the same word twice.
    const fs::path sdl = m_Dir / "xdg" / "forcerun" / "forcerun";
    const fs::path environment = m_Dir / "env" / "nested";
    const fs::path given = m_Dir / "given";

    ::unsetenv("FORCERUN_DATA_DIR");
    EXPECT_EQ(Files::PersistentDataPath(), sdl);

    ::setenv("FORCERUN_DATA_DIR", "", 1);
    // A variable set to nothing counts as unset; otherwise the data would go to an empty path.
    EXPECT_EQ(Files::PersistentDataPath(), sdl);

    ::setenv("FORCERUN_DATA_DIR", environment.c_str(), 1);
    EXPECT_EQ(Files::PersistentDataPath(), environment);

    // The trailing slash must be dropped, since as paths "given/" and "given" do not compare
    // equal.
    Files::SetPersistentDataPath(given.string() + "/");
    EXPECT_EQ(Files::PersistentDataPath(), given);

    // An empty path withdraws the override, and the environment variable counts again.
    Files::SetPersistentDataPath({});
    EXPECT_EQ(Files::PersistentDataPath(), environment);

    // SetUp made only the folder above these, so each of them, with its parents, was created while
    // the path was being set or looked up.
    for (const fs::path& folder : {sdl, environment, given}) {
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    }
}

}  // namespace
}  // namespace engine

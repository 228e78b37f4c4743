// A child process saves in a loop and is killed at random moments: whatever the moment, the
// file on disk must be one of the two records it was writing, complete.

#include "DataWorld.h"

#include "data/SaveData.h"
#include "data/SaveDataManager.h"
#include "engine/core/Files.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

namespace forcerun::test {
namespace {

using Clock = std::chrono::steady_clock;

// Shorter than RecordB in its text, and different in every field that tells the two apart on disk.
SaveData RecordA() {
    SaveData data;
    data.stage_id = 2;
    data.stage_clear_count = 41;
    data.stage_data = std::vector<SaveData::StageData>{{1, 41, 1200}};
    return data;
}

// Two entries and long numbers make this the longer text, so a write of B that stopped early would
// leave a file that matches neither record.
SaveData RecordB() {
    SaveData data;
    data.stage_id = 1;
    data.stage_clear_count = 2147483647;
    data.stage_data = std::vector<SaveData::StageData>{{1, 1000000, 5}, {2, 123456789, 987654321}};
    data.once = true;
    data.isFirstClear = true;
    return data;
}

// Saves A, B, A, ... until killed; one byte on `ready` after the first save is complete.
[[noreturn]] void SaveForever(SaveDataManager& manager, int ready) {
    const SaveData records[] = {RecordA(), RecordB()};
    // The counter is unsigned because it may wrap: after the odd 4294967295 comes the even 0, so A
    // and B still alternate.
    for (unsigned i = 0;; ++i) {
        manager.SaveData() = records[i % 2];
        // _exit skips the destructors and exit handlers copied from the parent. The codes tell a
        // failed save (3) from a failed signal (4) in the parent's message.
        if (!manager.SaveCurrentProgress())
            ::_exit(3);
        // Signals once, since the parent closes its end of the pipe after the first byte.
        if (i == 0 && ::write(ready, "x", 1) != 1)
            ::_exit(4);
    }
}

int KillCount(int fallback) {
    const char* text = std::getenv("FORCERUN_SAVE_KILLS");
    if (text == nullptr || *text == '\0')
        return fallback;
    int count = 0;
    const auto [end, error] = std::from_chars(text, text + std::strlen(text), count);
    // from_chars stops at the first byte that is no digit, so "500x" gives 500 and is caught by
    // the check on end. "0" fails the last test, and a number too big for int sets error.
    if (error != std::errc() || *end != '\0' || count < 1) {
        ADD_FAILURE() << "FORCERUN_SAVE_KILLS is not a positive whole number: " << text;
        return fallback;
    }
    return count;
}

TEST(SaveCrashTest, AKilledSaveLeavesTheOldRecordOrTheNewOneNeverAMix) {
    DataWorld world;
    SaveDataManager* manager = SaveDataManager::Instance();
    ASSERT_NE(manager, nullptr);
    const std::string textA = RecordA().ToJson();
    const std::string textB = RecordB().ToJson();
    ASSERT_NE(textA.size(), textB.size()) << "a cut-short B must not pass for A";

    // Kill within a few saves' time, so that kills land in every step of a save.
    manager->SaveData() = RecordB();
    const auto begin = Clock::now();
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(manager->SaveCurrentProgress());
    const auto saveTime = (Clock::now() - begin) / 10;
    // The delay starts after the first save, so three times the mean reaches into the next few
    // saves. A mean of 200 us gives 600; a mean of 5 us would give 15 and is raised to 50.
    const auto maxDelayUs =
        std::max<long long>(50, 3 * std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count());
    // The B left by the timing loop must not count as a child's work.
    std::filesystem::remove(SaveDataManager::GetSavePath());

    // FORCERUN_SAVE_KILLS runs more (or fewer) kills than `make test` affords.
    const int kKills = KillCount(300);
    // The seed fixes the sequence, not the moments: the range is measured and the scheduler has
    // its say.
    std::mt19937 random(20261222);
    std::uniform_int_distribution<long long> delayUs(0, maxDelayUs);
    int seenA = 0;
    int seenB = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE(kill);
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        // The child works on its own copy of the world and manager; the two processes share the
        // file on disk.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            SaveForever(*manager, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        pollfd ready{pipeFds[0], POLLIN, 0};
        // poll also returns 1 on a hang-up, so a child that dies early ends the wait at once and
        // is caught by its exit status below. A timeout after ten seconds gives 0.
        const bool firstSaveDone = ::poll(&ready, 1, 10000) == 1;
        ::close(pipeFds[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // The child must be gone before the file is read. The checks on its behaviour wait until
        // here too, so that a failure leaves no saving process behind.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(firstSaveDone) << "the child never finished its first save";
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the child stopped by itself, exit status " << WEXITSTATUS(status);

        // The raw text is read before the manager loads, so it shows the file exactly as the kill
        // left it.
        const std::string text =
            engine::Files::ReadAllText(SaveDataManager::GetSavePath()).value_or("<none>");
        ASSERT_TRUE(text == textA || text == textB) << text;
        manager->LoadSaveData();
        ASSERT_TRUE(manager->SaveData() == RecordA() || manager->SaveData() == RecordB());
        for (const auto& entry :
             std::filesystem::directory_iterator(SaveDataManager::GetSavePath().parent_path()))
            ASSERT_EQ(entry.path().filename().string().find("savedata.json.tmp-"), std::string::npos)
                << "the load clears what the killed save left";
        (text == textA ? seenA : seenB) += 1;
    }
    std::cout << "[ killed  ] " << kKills << " saving children (delays up to " << maxDelayUs
              << " us); file held A " << seenA << " times, B " << seenB << " times\n";
    EXPECT_GT(seenA, 0);
    EXPECT_GT(seenB, 0) << "the kills never landed after a second save: the test would prove nothing";
}

}  // namespace
}  // namespace forcerun::test

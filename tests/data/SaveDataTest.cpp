#include "DataWorld.h"

#include "data/SaveData.h"
#include "data/SaveDataManager.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>

namespace forcerun::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using StageData = SaveData::StageData;

// A record without a stage list leaves the stage_data key out altogether, rather than writing null
// or [].
const char* const kFresh = R"({"stage_id":0,"stage_clear_count":0,"once":false,"isFirstClear":false})";

// One record through its life, with the file text after every step.
TEST(SaveDataTest, ARecordFromFreshThroughWinsOfBothStages) {
    SaveData data;
    EXPECT_EQ(data.ToJson(), kFresh);
    // With no list at all the lookup gives nullptr, and the two getters turn that into 0.
    EXPECT_EQ(data.GetStageDataFromStageId(1), nullptr);
    EXPECT_EQ(data.GetClearCount(1), 0);
    EXPECT_EQ(data.GetHighScore(1), 0);

    // The first win creates both the list and the entry for stage 1, even with a score of 0.
    data.WriteStageClear(1, 0);
    data.stage_id = 2;  // the main flow picks the next stage itself
    EXPECT_EQ(
        data.ToJson(),
        R"({"stage_id":2,"stage_clear_count":1,"stage_data":[{"stageId":1,"clear_count":1,"high_score":0}],)"
        R"("once":false,"isFirstClear":false})");
    EXPECT_FALSE(data.isFirstClear);

    // The first win of stage 2 raises isFirstClear, which the win of stage 1 did not.
    data.WriteStageClear(2, 0);
    data.stage_id = 1;
    EXPECT_EQ(data.ToJson(),
              R"({"stage_id":1,"stage_clear_count":2,"stage_data":[{"stageId":1,"clear_count":1,)"
              R"("high_score":0},{"stageId":2,"clear_count":1,"high_score":0}],"once":false,)"
              R"("isFirstClear":true})");
    EXPECT_EQ(data.GetClearCount(2), 1);
    // The list exists by now but has no entry for stage 3, which also counts as 0.
    EXPECT_EQ(data.GetClearCount(3), 0);

    // From here once is set and the flag is lowered, so a further win of stage 2 must raise the
    // counter from 1 to 2 and leave the flag down.
    data.once = true;
    data.isFirstClear = false;
    data.WriteStageClear(2, 0);
    EXPECT_FALSE(data.isFirstClear) << "the event went out already";
    EXPECT_EQ(data.GetClearCount(2), 2);
}

TEST(SaveDataTest, HighScoresKeepTheBestAndCountersStopAtTheirMaximum) {
    SaveData data;
    data.WriteStageClear(1, 5);
    // The lower score still counts as a clear: two wins, and the best stays 5.
    data.WriteStageClear(1, 3);
    EXPECT_EQ(data.GetHighScore(1), 5);
    EXPECT_EQ(data.GetClearCount(1), 2);
    EXPECT_EQ(data.GetHighScore(2), 0);

    // One more win on top of INT_MAX would overflow a signed int, so both counters must stay where
    // they are.
    data.stage_clear_count = INT_MAX;
    // The pointer leads into the record itself, so this changes the stored entry.
    data.GetStageDataFromStageId(1)->clear_count = INT_MAX;
    data.WriteStageClear(1, 0);
    EXPECT_EQ(data.stage_clear_count, INT_MAX);
    EXPECT_EQ(data.GetClearCount(1), INT_MAX);
    EXPECT_EQ(data.GetHighScore(1), 5);
}

TEST(SaveDataTest, ReadingIgnoresOrderAndUnknownKeysAndKeepsAbsentKeysFresh) {
    SaveData won;
    won.stage_id = 2;
    won.stage_clear_count = 7;
    won.stage_data = std::vector<StageData>{{1, 4, 12}, {2, 3, 0}};
    won.once = true;
    won.isFirstClear = true;
    // An absent list and an empty one are different records: the first writes no stage_data key,
    // the second writes [].
    SaveData noList;
    noList.stage_id = 2;
    SaveData emptyList;
    emptyList.stage_data.emplace();

    // Text that breaks off, such as {"stage_id":2 without its brace, gives a wholly fresh record
    // and not the part read so far. In the long case stage 2 has no high_score and gets 0. The
    // last case starts with a UTF-8 byte order mark, which is skipped.
    const std::pair<std::string, SaveData> cases[] = {
        {"", SaveData{}},
        {"{}", SaveData{}},
        {"   \n", SaveData{}},
        {"{\"stage_id\":2", SaveData{}},
        {won.ToJson(), won},
        {R"({ "isFirstClear": true, "once": true, "extra": [1, {"a": 2}],
              "stage_data": [ {"high_score": 12, "clear_count": 4, "stageId": 1, "note": "x"},
                              {"stageId": 2, "clear_count": 3} ],
              "stage_clear_count": 7, "stage_id": 2 })",
         won},
        {R"({"stage_id":2})", noList},
        {R"({"stage_data":[]})", emptyList},
        {"\xEF\xBB\xBF{\"stage_id\":2}", noList},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const SaveData read = SaveData::FromJson(text);
        EXPECT_EQ(read, expected);
        EXPECT_EQ(SaveData::FromJson(read.ToJson()), read) << "what is read writes back the same";
    }
    EXPECT_EQ(emptyList.ToJson(), R"({"stage_id":0,"stage_clear_count":0,"stage_data":[],"once":false,)"
                                  R"("isFirstClear":false})");
}

// The rule for values of the wrong type: that field stays fresh and the rest is read; list
// entries that are not objects, or hold a wrong value, are dropped whole.
TEST(SaveDataTest, AValueOfTheWrongTypeLeavesItsFieldFresh) {
    // Passing {} for the list means no list, not an empty one.
    auto record = [](int stageId, int count, std::optional<std::vector<StageData>> list, bool once,
                     bool first) {
        SaveData data;
        data.stage_id = stageId;
        data.stage_clear_count = count;
        data.stage_data = std::move(list);
        data.once = once;
        data.isFirstClear = first;
        return data;
    };
    // Whole numbers may be written as 2.0, while 2.5 is refused. -2147483649 is one below the int
    // range and must give 0; cut to 32 bits it would read as 2147483647. Of the nine entries in
    // the long list two survive: stage 1, and stage 5 whose missing counters are 0. Stage 3 is
    // lost because its high_score is a boolean. A root that is no object gives a fresh record.
    const std::pair<const char*, SaveData> cases[] = {
        {R"({"stage_id":"2","stage_clear_count":3,"once":true})", record(0, 3, {}, true, false)},
        {R"({"stage_id":2.5,"stage_clear_count":2.0})", record(0, 2, {}, false, false)},
        {R"({"stage_id":4294967296,"stage_clear_count":-2147483649})", record(0, 0, {}, false, false)},
        {R"({"stage_id":{"value":2},"stage_clear_count":[1],"once":1,"isFirstClear":"true"})",
         record(0, 0, {}, false, false)},
        {R"({"stage_id":null,"once":null,"stage_data":null})", record(0, 0, {}, false, false)},
        {R"({"stage_id":2,"stage_data":{"stageId":1,"clear_count":1}})", record(2, 0, {}, false, false)},
        {R"({"stage_data":"[]","isFirstClear":true})", record(0, 0, {}, false, true)},
        {R"({"stage_data":[1,"x",null,[],{"stageId":"2","clear_count":3},{"stageId":1,"clear_count":4},
                           {"stageId":3,"high_score":true},{"stageId":2,"clear_count":1.5},{"stageId":5}]})",
         record(0, 0, std::vector<StageData>{{1, 4, 0}, {5, 0, 0}}, false, false)},
        {"[]", SaveData{}},
        {"[{\"stage_id\":2}]", SaveData{}},
        {"2", SaveData{}},
        {"\"stage_id\"", SaveData{}},
        {"null", SaveData{}},
        {"true", SaveData{}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SaveData::FromJson(text), expected);
    }
}

// The world is declared before the pointer into it, so it is built first. The manager belongs to
// the world's scene and is not freed here.
class SaveDataManagerTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests use the pointer
    // without checking it.
    void SetUp() override {
        manager = SaveDataManager::Instance();
        ASSERT_NE(manager, nullptr) << "registered as \"SaveDataManager\" and created by the scene";
    }

    // Goes around the manager, so a test can put down bytes that no save would write. The stream
    // closes at the end of the statement, and the file is complete on return.
    void WriteSaveFile(const std::string& text) const {
        std::ofstream(world.DataDir() / "savedata.json", std::ios::binary | std::ios::trunc) << text;
    }
    // A missing file gives a text that no save produces, so it cannot pass for an empty one.
    std::string SaveFileText() const {
        return engine::Files::ReadAllText(world.DataDir() / "savedata.json").value_or("<no file>");
    }

    DataWorld world;
    SaveDataManager* manager = nullptr;
};

TEST_F(SaveDataManagerTest, FirstStartWithoutAFileIsAFreshRecord) {
    EXPECT_EQ(SaveDataManager::GetSavePath(), world.DataDir() / "savedata.json");
    EXPECT_FALSE(manager->IsLoaded());
    engine::LogCapture log;
    manager->LoadSaveData();
    EXPECT_TRUE(manager->IsLoaded());
    // The load is finished when the call returns; no frame has to run in between.
    EXPECT_FALSE(manager->IsLoading());
    EXPECT_EQ(manager->SaveData(), SaveData{});
    EXPECT_FALSE(manager->SaveData().stage_data.has_value());
    EXPECT_THAT(log.Lines(), ::testing::IsEmpty()) << "a first start is nothing to report";
    EXPECT_FALSE(std::filesystem::exists(SaveDataManager::GetSavePath())) << "reading writes nothing";
}

TEST_F(SaveDataManagerTest, UnusableFilesLoadAsFreshRecordsAndStayUntilTheNextSave) {
    // The explicit length 9 keeps the leading zero byte; without it the string would end there and
    // be empty.
    const std::string texts[] = {"", "{}", "{\"stage_id\":", std::string("\0\x01garbage", 9), "[1,2,3]"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        WriteSaveFile(text);
        // The 9 must vanish, which shows that a useless file resets the record instead of leaving
        // the old one in place.
        manager->SaveData().stage_id = 9;
        manager->LoadSaveData();
        EXPECT_TRUE(manager->IsLoaded());
        EXPECT_EQ(manager->SaveData(), SaveData{});
        EXPECT_EQ(SaveFileText(), text);
    }
}

TEST_F(SaveDataManagerTest, SavedProgressIsTheCompactTextAndLoadsBack) {
    manager->LoadSaveData();
    manager->SaveData().WriteStageClear(1, 0);
    manager->SaveData().stage_id = 2;
    // The text is compared before the directory is listed, so both looks are at the state right
    // after one save.
    ASSERT_TRUE(manager->SaveCurrentProgress());
    EXPECT_EQ(
        SaveFileText(),
        R"({"stage_id":2,"stage_clear_count":1,"stage_data":[{"stageId":1,"clear_count":1,"high_score":0}],)"
        R"("once":false,"isFirstClear":false})");
    std::vector<std::string> leftovers;
    for (const auto& entry : std::filesystem::directory_iterator(world.DataDir()))
        leftovers.push_back(entry.path().filename().string());
    EXPECT_THAT(leftovers, ElementsAre("savedata.json")) << "no temporary file stays behind";

    // A copy, because the next line wipes the manager's record. What comes back can then only stem
    // from the file.
    const SaveData saved = manager->SaveData();
    manager->SaveData() = SaveData{};
    manager->LoadSaveData();
    EXPECT_EQ(manager->SaveData(), saved);
}

TEST_F(SaveDataManagerTest, AFailedWriteIsLoggedKeepsTheRecordAndTheNextSaveSucceeds) {
    manager->LoadSaveData();
    manager->SaveData().WriteStageClear(2, 0);
    // A folder where the file belongs: nothing can be renamed over it.
    std::filesystem::create_directory(SaveDataManager::GetSavePath());
    const SaveData before = manager->SaveData();
    // Capturing starts after the load, so the one error counted below belongs to the save.
    engine::LogCapture log;
    EXPECT_FALSE(manager->SaveCurrentProgress());
    EXPECT_EQ(manager->SaveData(), before);
    const std::vector<std::string> errors = log.Texts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // The message must carry both the path and the system's reason.
    EXPECT_THAT(errors[0], HasSubstr(SaveDataManager::GetSavePath().string()));
    EXPECT_THAT(errors[0], HasSubstr("Is a directory"));

    std::filesystem::remove(SaveDataManager::GetSavePath());
    // The same manager saves the same record once the way is free: a failure leaves nothing behind
    // that blocks the next try.
    EXPECT_TRUE(manager->SaveCurrentProgress());
    EXPECT_EQ(SaveFileText(), before.ToJson());
}

// Bytes that did not read survive the first win after them, and are named once.
TEST_F(SaveDataManagerTest, ADamagedSaveIsKeptAsideBeforeTheFirstWriteOverItAndNeverLost) {
    struct Case {
        const char* name;
        std::string text;
        bool kept;
    };
    const Case cases[] = {
        {"cut short", "{\"stage_id\":2,\"stage_clear_c", true},
        {"not an object", "[1,2,3]", true},
        {"not text", std::string("\0\x01\xFFgarbage", 10), true},
        {"empty: nothing to keep", "", false},
        {"an empty object reads", "{}", false},
    };
    const std::filesystem::path kept = SaveDataManager::GetSavePath().string() + ".damaged";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(kept);
        WriteSaveFile(c.text);
        engine::LogCapture log;
        manager->LoadSaveData();
        EXPECT_EQ(manager->SaveData(), SaveData{}) << "a fresh record, as before";
        EXPECT_THAT(log.Lines(), ::testing::IsEmpty()) << "reading stays silent";
        EXPECT_FALSE(std::filesystem::exists(kept)) << "nothing is copied until a write";

        manager->SaveData().WriteStageClear(1, 0);
        ASSERT_TRUE(manager->SaveCurrentProgress());
        ASSERT_TRUE(manager->SaveCurrentProgress());
        EXPECT_EQ(SaveFileText(), manager->SaveData().ToJson());
        if (c.kept) {
            EXPECT_EQ(engine::Files::ReadAllText(kept), c.text);
            EXPECT_THAT(log.Texts(engine::LogLevel::Warning),
                        ElementsAre("\"" + SaveDataManager::GetSavePath().string() +
                                    "\" did not read; a fresh record is played and its bytes are kept in \"" +
                                    kept.string() + "\""))
                << "once, for two writes";
        } else {
            EXPECT_FALSE(std::filesystem::exists(kept));
            EXPECT_THAT(log.Lines(), ::testing::IsEmpty());
        }
    }
}

TEST_F(SaveDataManagerTest, WhileTheDamagedBytesCannotBeKeptTheFileIsNotWrittenOver) {
    WriteSaveFile("{\"stage_id\":");
    manager->LoadSaveData();
    manager->SaveData().WriteStageClear(1, 0);
    // Every name a copy could take is a folder.
    const std::string save = SaveDataManager::GetSavePath().string();
    for (const char* suffix : {".damaged", ".damaged.2", ".damaged.3"})
        std::filesystem::create_directory(save + suffix);
    engine::LogCapture log;
    EXPECT_FALSE(manager->SaveCurrentProgress());
    EXPECT_FALSE(manager->SaveCurrentProgress());
    EXPECT_EQ(SaveFileText(), "{\"stage_id\":") << "the damaged bytes are still there";
    const auto errors = log.Texts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << "said once while it keeps failing";
    EXPECT_THAT(errors[0], HasSubstr("Progress not saved"));
    EXPECT_THAT(errors[0], HasSubstr(save + ".damaged"));

    std::filesystem::remove(save + ".damaged");
    EXPECT_TRUE(manager->SaveCurrentProgress());
    EXPECT_EQ(engine::Files::ReadAllText(save + ".damaged"), "{\"stage_id\":");
    EXPECT_EQ(SaveFileText(), manager->SaveData().ToJson());
}

TEST_F(SaveDataManagerTest, TheFileIsLockedWhenMissingOrHeldUnderAnotherLock) {
    // A missing file is reported as locked, so true does not prove that someone holds it.
    EXPECT_TRUE(SaveDataManager::IsSaveFileLocked()) << "no file yet";
    WriteSaveFile(kFresh);
    EXPECT_FALSE(SaveDataManager::IsSaveFileLocked());
    EXPECT_FALSE(SaveDataManager::IsSaveFileLocked()) << "the check let go of its own lock";

    const int holder = ::open(SaveDataManager::GetSavePath().c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    // flock ties a lock to the opened file, so this second descriptor conflicts with the check
    // even within one process. A shared lock is enough to make the file count as locked.
    ASSERT_EQ(::flock(holder, LOCK_SH), 0);
    EXPECT_TRUE(SaveDataManager::IsSaveFileLocked());
    ::close(holder);
    // Closing the one descriptor that held the lock has released it.
    EXPECT_FALSE(SaveDataManager::IsSaveFileLocked());
    EXPECT_EQ(SaveFileText(), kFresh) << "checking changes nothing";
}

}  // namespace
}  // namespace forcerun::test

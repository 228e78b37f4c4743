#include "DataWorld.h"

#include "data/DataTableImport.h"
#include "data/ExpTable.h"
#include "data/TimeTable.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/core/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace forcerun::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Tables = std::map<std::string, std::string>;

// Stage 2 stands before stage 1 and stage 1 appears twice, so a lookup that used the StageId as an
// index, or took the last match, would return the wrong record. The second stage 1 record has
// empty lists, which makes such a mix-up visible.
const char* const kTwoStages = R"({
  "Elements": [
    { "StageId": 2, "Courses": [ { "Id": 3, "Duration": 1.5 } ], "Gimmicks": [], "Objects": [] },
    { "StageId": 1,
      "Courses": [ { "Id": 1, "Duration": 7.25 }, { "Id": 4, "Duration": 2 } ],
      "Gimmicks": [ { "Id": 5, "CourseIndex": 0, "Duration": 4.5 } ],
      "Objects": [ { "Id": 6, "CourseIndex": 1, "LaneIndex": 14, "Duration": 0.5 } ] },
    { "StageId": 1, "Courses": [], "Gimmicks": [], "Objects": [] }
  ]
})";

// Levels run from 1 while list positions run from 0: level 2 is position 1 and requires 10. Level
// 4 is the first one with no record.
const char* const kLevels = R"({ "Elements": [
  { "Level": 1, "RequireExp": 0 }, { "Level": 2, "RequireExp": 10 }, { "Level": 3, "RequireExp": 30 } ] })";

// What a loader looked like at the end of one frame's update.
// Loader states by number, so that both tables' State enumerations compare alike.
constexpr int kNone = 0;
constexpr int kIdle = 1;
constexpr int kLoading = 2;

// The defaulted comparison lets ElementsAre match a whole sequence of frames at once.
struct Frame {
    int state;
    bool loaded;
    friend bool operator==(const Frame&, const Frame&) = default;
};

// Init and LoadTable in the first frame's update, then ManagedUpdate in every frame's, as the
// boot sequence does; the updates go on after the frames seen here.
template <class TLoader>
std::vector<Frame> LoadFrameByFrame(DataWorld& world, TLoader& loader, int frames) {
    // Shared with the hook because the hook stays registered after this function returns and goes
    // on appending. A local vector captured by reference would be gone by then.
    auto seen = std::make_shared<std::vector<Frame>>();
    world.OnEveryFrame([&loader, seen] {
        // Each call appends one entry below, so the list is empty in the first frame alone and
        // Init and LoadTable run once.
        if (seen->empty()) {
            loader.Init();
            loader.LoadTable();
        }
        loader.ManagedUpdate();
        seen->push_back({static_cast<int>(loader.CurrState()), loader.IsLoaded()});
    });
    world.App().Step(frames);
    // Copies exactly the first frames entries, which requires the step above to have run the hook
    // at least that many times. The caller's copy does not grow with later steps.
    return std::vector<Frame>(seen->begin(), seen->begin() + frames);
}

TEST(DataTableImportTest, ResourcePathsAndRequestsCompleteOnALaterFrame) {
    DataWorld world(Tables{{"TimeTable", kTwoStages}});
    EXPECT_EQ(DataTableImport::ResourcePath(DataTableImport::Table::Time), "DataTable/TimeTable");
    EXPECT_EQ(DataTableImport::ResourcePath(DataTableImport::Table::Exp), "DataTable/ExpTable");

    // This request is made outside a frame, so a single step is enough to complete it. A loader
    // asks from inside an update and sees the text one frame later.
    engine::TextRequest request = DataTableImport::LoadTableData(DataTableImport::Table::Time);
    EXPECT_EQ(request.ResourcePath(), "DataTable/TimeTable");
    EXPECT_FALSE(request.IsDone()) << "never inside the call that made it";
    world.App().Step();
    ASSERT_TRUE(request.Succeeded());
    EXPECT_EQ(request.Text(), kTwoStages);

    engine::LogCapture log;
    // Max is the number after the last table, here 2. The request comes back already done and
    // failed, so a caller that waits for IsDone does not wait forever on a bad number.
    const engine::TextRequest none = DataTableImport::LoadTableData(DataTableImport::Table::Max);
    EXPECT_TRUE(none.IsDone());
    EXPECT_FALSE(none.Succeeded());
    EXPECT_THAT(log.Texts(engine::LogLevel::Error), ElementsAre("無効な番号です。PartsType[2]"));
}

TEST(TimeTableTest, LoadsFrameByFrameThroughTheSceneComponent) {
    DataWorld world(Tables{{"TimeTable", kTwoStages}});
    TimeTable* table = TimeTable::Instance();
    ASSERT_NE(table, nullptr) << "registered as \"TimeTable\" and created by the scene";
    EXPECT_EQ(table->GetSceneObject().GetScene(), &world.App().GetWorld().PersistentScene())
        << "m_IsDontDestory from the scene data keeps it across scene switches";
    EXPECT_EQ(table->GetData(1), nullptr) << "nothing before the load";

    // Idle hands over to Loading inside the first update; the text arrives a frame later.
    EXPECT_THAT(LoadFrameByFrame(world, *table, 3),
                ElementsAre(Frame{kLoading, false}, Frame{kIdle, true}, Frame{kIdle, true}));

    // Stage 1 is found at Elements[1] although Elements[2] has the same id: the first match wins.
    // The pointer refers into the loader's own table and is not a copy, which the address
    // comparison below proves.
    const TimeTable::Data* stage1 = table->GetData(1);
    ASSERT_NE(stage1, nullptr);
    EXPECT_EQ(stage1, &table->GetTable().Elements[1]) << "the first stage 1 record, not the duplicate";
    ASSERT_EQ(stage1->Courses.size(), 2u);
    EXPECT_EQ(stage1->Courses[0].Id, 1);
    EXPECT_FLOAT_EQ(stage1->Courses[0].Duration, 7.25f);
    EXPECT_FLOAT_EQ(stage1->Courses[1].Duration, 2.0f);
    ASSERT_EQ(stage1->Gimmicks.size(), 1u);
    EXPECT_EQ(stage1->Gimmicks[0].Id, 5);
    EXPECT_FLOAT_EQ(stage1->Gimmicks[0].Duration, 4.5f);
    ASSERT_EQ(stage1->Objects.size(), 1u);
    EXPECT_EQ(stage1->Objects[0].Id, 6);
    EXPECT_EQ(stage1->Objects[0].CourseIndex, 1);
    EXPECT_EQ(stage1->Objects[0].LaneIndex, 14);
    EXPECT_EQ(table->GetData(2), &table->GetTable().Elements[0]);
    // No record has stage 3, and an unknown id gives null even after a successful load.
    EXPECT_EQ(table->GetData(3), nullptr);

    // The switch is carried out by the step that follows. Afterwards both the instance and the
    // record pointer taken earlier must still be the same, so the switch neither recreated the
    // component nor reloaded its elements.
    engine::LoadScene("Other");
    world.App().Step();
    EXPECT_EQ(world.App().GetWorld().ActiveScene().Name(), "Other");
    EXPECT_EQ(TimeTable::Instance(), table) << "the loaded table outlives the scene";
    EXPECT_EQ(table->GetData(1), stage1);
}

TEST(TimeTableTest, NothingHappensBeforeInitOrBeforeALoadIsAsked) {
    DataWorld world(Tables{{"TimeTable", kTwoStages}});
    TimeTable& table = *TimeTable::Instance();
    // Before Init an update must leave the state at None. Init alone then moves it to Idle, where
    // further updates do nothing as long as no load was asked for.
    table.ManagedUpdate();
    EXPECT_EQ(table.CurrState(), TimeTable::State::None);
    table.Init();
    world.App().Step(2);
    table.ManagedUpdate();
    EXPECT_EQ(table.CurrState(), TimeTable::State::Idle);
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(world.App().GetWorld().Resources().PendingCount(), 0u) << "no request until LoadTable";
}

// Version, Note and Radius are keys the table does not know, at three depths of the JSON.
// Duration, Gimmicks and Objects are left out, so they end as 0 and as empty lists instead of
// failing the load.
TEST(TimeTableTest, UnknownKeysAreSkippedAndMissingKeysKeepTheirDefaults) {
    DataWorld world(Tables{{"TimeTable", R"({ "Version": 3, "Elements": [
        { "StageId": 1, "Note": "draft", "Courses": [ { "Id": 2, "Radius": 5 } ] } ] })"}});
    TimeTable& table = *TimeTable::Instance();
    LoadFrameByFrame(world, table, 2);
    ASSERT_TRUE(table.IsLoaded());
    const TimeTable::Data* stage = table.GetData(1);
    ASSERT_NE(stage, nullptr);
    ASSERT_EQ(stage->Courses.size(), 1u);
    EXPECT_EQ(stage->Courses[0].Id, 2);
    EXPECT_EQ(stage->Courses[0].Duration, 0.0f);
    EXPECT_THAT(stage->Gimmicks, IsEmpty());
    EXPECT_THAT(stage->Objects, IsEmpty());
}

// The stage after a win: the table's next record, round to the first; a repeated id is never
// played, so it is passed over.
TEST(TimeTableTest, NextStageFollowsTheTablesOrderRoundToTheFirst) {
    DataWorld world(Tables{{"TimeTable", R"({ "Elements": [
        { "StageId": 3 }, { "StageId": 1 }, { "StageId": 3 }, { "StageId": 2 } ] })"}});
    TimeTable& table = *TimeTable::Instance();
    EXPECT_EQ(table.NextStageId(3), std::nullopt) << "nothing before the load";
    LoadFrameByFrame(world, table, 2);
    ASSERT_TRUE(table.IsLoaded());
    EXPECT_EQ(table.NextStageId(3), 1);
    EXPECT_EQ(table.NextStageId(1), 2) << "the second record of stage 3 is passed over";
    EXPECT_EQ(table.NextStageId(2), 3) << "after the last, the first";
    EXPECT_EQ(table.NextStageId(9), std::nullopt);
}

TEST(ExpTableTest, RequirementsInFileOrderAndLookupsByLevel) {
    DataWorld world(Tables{{"ExpTable", kLevels}});
    ExpTable& table = *ExpTable::Instance();
    // Bound before the first load and used again after the reload. Callers may hold this reference
    // across loads, so a loader has to refill the same vector rather than hand out another one.
    const std::vector<int>& shared = table.GetRequireExps();
    EXPECT_THAT(LoadFrameByFrame(world, table, 2), ElementsAre(Frame{kLoading, false}, Frame{kIdle, true}));
    EXPECT_THAT(table.GetRequireExps(), ElementsAre(0, 10, 30));
    EXPECT_EQ(&shared, &table.GetRequireExps()) << "the list itself, not a copy";
    ASSERT_NE(table.GetData(2), nullptr);
    EXPECT_EQ(table.GetData(2)->RequireExp, 10);
    EXPECT_EQ(table.GetData(4), nullptr);

    // A second load reads the file again; the order of the file is kept, not sorted.
    world.WriteTable(
        "ExpTable",
        R"({ "Elements": [ { "Level": 1, "RequireExp": 30 }, { "Level": 2, "RequireExp": 0 } ] })");
    // Called between frames. IsLoaded drops at once and lookups return null, although the new file
    // has not been read yet.
    table.LoadTable();
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.GetData(1), nullptr) << "empty while a load is pending";
    // The first step takes the loader to Loading and the second one stores the text. The hook from
    // LoadFrameByFrame still makes the updates.
    world.App().Step(2);
    EXPECT_TRUE(table.IsLoaded());
    EXPECT_THAT(shared, ElementsAre(30, 0));
}

// A list without records is a valid table: IsLoaded becomes true, so waiting on it ends, in
// contrast to a file of zero length, which is a JSON error.
TEST(ExpTableTest, AnEmptyTableLoads) {
    DataWorld world(Tables{{"ExpTable", R"({ "Elements": [] })"}});
    ExpTable& table = *ExpTable::Instance();
    LoadFrameByFrame(world, table, 2);
    EXPECT_TRUE(table.IsLoaded());
    EXPECT_THAT(table.GetRequireExps(), IsEmpty());
}

// A broken table keeps the loader waiting, says so once per LoadTable, and leaves what an
// earlier load stored alone.
TEST(TableFailureTest, ABrokenOrMissingTableLogsOneErrorAndNeverLoads) {
    // Each part in expected must occur somewhere in the single error line; the parts need not be
    // adjacent.
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        std::vector<const char*> expected;
    };
    const Case cases[] = {
        {"missing", nullptr, {"Table \"DataTable/ExpTable\" was not loaded: ", "not found"}},
        {"empty", "", {"DataTable/ExpTable:1:1: invalid JSON"}},
        {"syntax", "{ \"Elements\": [\n  { \"Level\": 1, }\n] }", {"DataTable/ExpTable:2:17: invalid JSON"}},
        {"cut short", "{ \"Elements\": [ { \"Level\": 1", {"DataTable/ExpTable:1:29: invalid JSON"}},
        {"wrong type",
         R"({ "Elements": [ { "Level": "one" } ] })",
         {"DataTable/ExpTable", "Elements[0].Level", "expected an integer, got a string"}},
        {"fraction for an int",
         R"({ "Elements": [ { "Level": 1, "RequireExp": 2.5 } ] })",
         {"Elements[0].RequireExp"}},
        {"number too large",
         R"({ "Elements": [ { "Level": 1, "RequireExp": 1e999 } ] })",
         {"DataTable/ExpTable: invalid JSON: number overflow"}},
        {"not an object", "[1, 2]", {"DataTable/ExpTable", "expected an object"}},
        // The parser quotes what it read; the log line stays UTF-8 with the byte escaped.
        {"invalid bytes", "{ \"Elements\": [ \xFF\xFE ] }", {"DataTable/ExpTable:1:", "invalid JSON", "\\xFF"}},
        {"elements not a list", R"({ "Elements": { "Level": 1 } })", {"Elements", "expected an array"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, so that neither a table file nor a loader state is carried
        // over from the case before.
        DataWorld world;
        if (c.text != nullptr)
            world.WriteTable("ExpTable", c.text);
        ExpTable& table = *ExpTable::Instance();
        engine::LogCapture log;
        // Five frames where a good load needs two: the extra updates would log again if the loader
        // retried or reported the failure in each frame.
        LoadFrameByFrame(world, table, 5);
        EXPECT_FALSE(table.IsLoaded());
        EXPECT_EQ(table.CurrState(), ExpTable::State::Idle);
        const std::vector<std::string> errors = log.Texts(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(engine::Utf8::IsValid(errors[0])) << errors[0];
        EXPECT_THAT(errors[0], HasSubstr("Table \"DataTable/ExpTable\" was not loaded: "));
        for (const char* part : c.expected)
            EXPECT_THAT(errors[0], HasSubstr(part));

        // A failure does not block the loader. Asking again makes a new attempt, which fails and
        // logs in its own right, bringing the count from 1 to 2.
        table.LoadTable();
        world.App().Step(3);
        EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 2u) << "once more for the second LoadTable";
    }
}

TEST(TableFailureTest, ABrokenReloadKeepsTheElementsOfTheLastGoodLoad) {
    DataWorld world(Tables{{"ExpTable", kLevels}});
    ExpTable& table = *ExpTable::Instance();
    LoadFrameByFrame(world, table, 2);
    ASSERT_TRUE(table.IsLoaded());
    // The type error lies inside an otherwise well-formed record, so a loader that filled its
    // table while parsing would already have dropped the three good levels.
    world.WriteTable("ExpTable", R"({ "Elements": [ { "Level": 1, "RequireExp": "x" } ] })");
    engine::LogCapture log;
    table.LoadTable();
    world.App().Step(3);
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
    // IsLoaded is false here, yet the list and the table still hold the old elements. Code that
    // needs the current file has to check IsLoaded and not whether the list is empty.
    EXPECT_THAT(table.GetRequireExps(), ElementsAre(0, 10, 30));
    EXPECT_EQ(table.GetTable().Elements.size(), 3u);
}

}  // namespace
}  // namespace forcerun::test

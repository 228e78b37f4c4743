// The tables the game ships with load, and hold what stage assembly and the experience logic
// rely on.

#include "DataWorld.h"

#include "data/ExpTable.h"
#include "data/TimeTable.h"
#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace forcerun::test {
namespace {

// A missing file is reported with EXPECT, since ASSERT needs a function that returns void. The
// empty text then goes on to the loader.
std::string ShippedTable(const char* name) {
    const auto path = engine::Application::DefaultAssetsRoot() / "DataTable" / (std::string(name) + ".json");
    std::string error;
    const auto text = engine::Files::ReadAllText(path, &error);
    EXPECT_TRUE(text.has_value()) << error;
    return text.value_or("");
}

// Course ids that gates and items may stand on; the other two known ids, 2 and 3, are refused by
// onStraight.
constexpr int kStraight = 1;
constexpr int kCliff = 4;

class ShippedTablesTest : public ::testing::Test {
protected:
    // The order matters: the world creates both tables, Init and LoadTable start them, and the
    // frames run the updates before IsLoaded is asked. The tests below can then rely on loaded
    // tables.
    void SetUp() override {
        world = std::make_unique<DataWorld>(std::map<std::string, std::string>{
            {"TimeTable", ShippedTable("TimeTable")}, {"ExpTable", ShippedTable("ExpTable")}});
        engine::LogCapture log;
        ASSERT_NE(TimeTable::Instance(), nullptr);
        ASSERT_NE(ExpTable::Instance(), nullptr);
        TimeTable::Instance()->Init();
        ExpTable::Instance()->Init();
        TimeTable::Instance()->LoadTable();
        ExpTable::Instance()->LoadTable();
        // Captures nothing and looks the tables up in each frame, so it may outlive SetUp.
        world->OnEveryFrame([] {
            TimeTable::Instance()->ManagedUpdate();
            ExpTable::Instance()->ManagedUpdate();
        });
        world->App().Step(2);
        // Comes before the two fatal checks, so that a refused table shows its error text and not
        // just that it is not loaded.
        EXPECT_THAT(log.Texts(engine::LogLevel::Error), ::testing::IsEmpty());
        ASSERT_TRUE(TimeTable::Instance()->IsLoaded());
        ASSERT_TRUE(ExpTable::Instance()->IsLoaded());
    }

    std::unique_ptr<DataWorld> world;
};

TEST_F(ShippedTablesTest, EveryStageIsLaidOutOfKnownPiecesGatesAndItems) {
    const TimeTable& table = *TimeTable::Instance();
    ASSERT_EQ(table.GetTable().Elements.size(), 10u) << "ten stages ship";
    for (const TimeTable::Data& record : table.GetTable().Elements) {
        SCOPED_TRACE(record.StageId);
        const TimeTable::Data* stage = table.GetData(record.StageId);
        ASSERT_EQ(stage, &record) << "each id once";
        ASSERT_FALSE(stage->Courses.empty());
        for (const TimeTable::Course& course : stage->Courses) {
            EXPECT_GE(course.Id, 1);
            EXPECT_LE(course.Id, 4) << "the goal is appended by the assembly";
            EXPECT_GT(course.Duration, 0.0f);
        }
        const int courseCount = static_cast<int>(stage->Courses.size());
        // Gates and items only stand on straights: a curve keeps its modelled size, so a
        // running time on it would not say where a thing stands.
        auto onStraight = [&](int index) {
            return stage->Courses[index].Id == kStraight || stage->Courses[index].Id == kCliff;
        };
        int previous = 0;
        for (const TimeTable::Gimmick& gimmick : stage->Gimmicks) {
            EXPECT_GE(gimmick.Id, 1);
            EXPECT_LE(gimmick.Id, 6);
            ASSERT_GE(gimmick.CourseIndex, previous) << "grouped by course, ascending";
            ASSERT_LT(gimmick.CourseIndex, courseCount);
            EXPECT_TRUE(onStraight(gimmick.CourseIndex));
            EXPECT_GT(gimmick.Duration, 0.0f);
            previous = gimmick.CourseIndex;
        }
        previous = 0;
        for (const TimeTable::Object& object : stage->Objects) {
            EXPECT_GE(object.Id, 1);
            EXPECT_LE(object.Id, 6);
            ASSERT_GE(object.CourseIndex, previous) << "grouped by course, ascending";
            ASSERT_LT(object.CourseIndex, courseCount);
            EXPECT_TRUE(onStraight(object.CourseIndex));
            // Lanes the character can reach: it steers at most 4.25 units off the centre line.
            EXPECT_GE(object.LaneIndex, 1);
            EXPECT_LE(object.LaneIndex, 17);
            previous = object.CourseIndex;
        }
        EXPECT_GE(stage->Gimmicks.size(), 3u) << "a stage is won by choosing gates";
        std::set<int> itemKinds;
        for (const TimeTable::Object& object : stage->Objects)
            itemKinds.insert(object.Id);
        EXPECT_GE(itemKinds.size(), 2u) << "and items of rival forces";
    }
}

TEST_F(ShippedTablesTest, ExperienceLevelsStartAtTheNeutralBandAndRiseToALevelThatWins) {
    const ExpTable& table = *ExpTable::Instance();
    // The list looked up by the game is checked for length and its first two values, the loaded
    // rows for their order.
    const std::vector<int>& requireExps = table.GetRequireExps();
    // Fatal, because entries 0 and 1 are read below without another check.
    ASSERT_GE(requireExps.size(), 5u) << "the last entry is never reached, and a win needs level 4";
    const std::vector<ExpTable::Data>& levels = table.GetTable().Elements;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Rows must be numbered without gaps from 1, so that row i holds level i + 1.
        EXPECT_EQ(levels[i].Level, static_cast<int>(i) + 1);
        if (i > 0) {
            // Equal thresholds fail too. The first row has no row before it and is left out.
            EXPECT_GT(levels[i].RequireExp, levels[i - 1].RequireExp) << "ascending, level " << i + 1;
        }
    }
    // A higher first threshold, such as -1, would leave a value of -2 below level 1.
    EXPECT_LE(requireExps[0], -2) << "the neutral band -2..2 is level 1";
    // Exactly 3, the first whole number above the neutral band: 2 is still level 1, and 3 is level
    // 2.
    EXPECT_EQ(requireExps[1], 3) << "a force type starts at level 2";
}

}  // namespace
}  // namespace forcerun::test

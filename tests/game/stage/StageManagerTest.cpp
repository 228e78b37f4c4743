// Stage assembly: the three lists from hand-made records (answers worked out by hand beside each
// case), bad records, and whole shipped stages laid through Init and Create.

#include "StageRecord.h"
#include "StageTestSupport.h"

#include "engine/core/Assets.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/gimmicks/ChoiceGate.h"
#include "game/gimmicks/GrowItem.h"
#include "game/stage/StageStarter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace forcerun::test {
namespace {

using PartsType = CourseParam::PartsType;
using F = GameDefine::ForceType;

/// Speed 5 and hand-made entries: gate 1 is 3 long and stands on the course, gate 2 brings an
/// 8-long cliff, gate 3 has no template; item 1 is 2 long, item 2 has no template.
class StageLists : public StageWorld {
protected:
    StageLists() {
        // Replaces the shipped player parameters that the base fixture loaded, so a time in a
        // record turns into a distance by one known factor: 4 s is 20. The expected lists then do
        // not depend on the shipped speed.
        Stage().SetPlayerParam(SpeedParam(5.0f));
        auto gimmicks = std::make_shared<GimmickParam>();
        // A record's Id is the index into this list, so four entries give the ids 0 to 3. Entry 0
        // keeps its defaults and counts as no gate: a record naming it is refused.
        gimmicks->GimmickList().resize(4);
        gimmicks->GimmickList()[1].m_Length = 3.0f;
        gimmicks->GimmickList()[1].m_Template =
            engine::LazyAsset<engine::Template>(std::string("templates/gimmicks/Gate"));
        gimmicks->GimmickList()[2].m_Length = 8.0f;
        // This field makes gate 2 cut the course. It brings a Cliff piece as long as its own 8 and
        // is listed at distance 0 of that piece, which is why its expected text is 2@0#1.
        gimmicks->GimmickList()[2].m_CourseReplacePartsType = PartsType::Cliff;
        gimmicks->GimmickList()[2].m_Template =
            engine::LazyAsset<engine::Template>(std::string("templates/gimmicks/GateRevers"));
        gimmicks->GimmickList()[3].m_Length = 2.0f;
        Gimmicks().SetGimmickParam(gimmicks);
        // The manager and the creator must share one object: a test below swaps a template through
        // the manager's pointer and expects the gates that get created to use it.
        GateCreator().SetGimmickParam(gimmicks);
        auto items = std::make_shared<ObjectParam>();
        // The same indexing as for the gates. Entry 2 keeps an empty template, and a record that
        // puts it at 12 × 5 = 60, past a 50-long piece, must leave the piece at 50: a refused item
        // does not grow the course.
        items->ObjectList().resize(3);
        items->ObjectList()[1].m_Length = 2.0f;
        items->ObjectList()[1].m_Template =
            engine::LazyAsset<engine::Template>(std::string("templates/items/RobotGrowItem"));
        Items().SetObjectParam(items);
        ItemCreator().SetObjectParam(items);
    }
};

struct ListCase {
    const char* name;
    // Held by value, so the case owns its record and the address given to the stage stays valid
    // for the whole test.
    TimeTable::Data record;
    const char* pieces;
    const char* gates;
    const char* items;
};

// The fixture is built anew for each case, so no list or parameter change carries over from the
// case before.
class StageListCases : public StageLists, public ::testing::WithParamInterface<ListCase> {};

TEST_P(StageListCases, BuildsThePiecesGatesAndItemsWorkedOutByHand) {
    const ListCase& c = GetParam();
    // Starts after the fixture has been built and before the record is handed over, so the log
    // checks cover the building of the lists and not the setup.
    engine::LogCapture log;
    Stage().SetTimeTableData(&c.record);
    EXPECT_EQ(PieceList(), c.pieces);
    EXPECT_EQ(GateList(), c.gates);
    EXPECT_EQ(ItemList(), c.items);
    // Correct lists are not enough: a sound record must also be taken in silence, so a complaint
    // fails the case even when the three texts match.
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
    EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Speed5, StageListCases,
    ::testing::Values(
        // 10 s at 5 = 50; the goal is always appended, 1 long.
        ListCase{"OneStraight", StageRecord({{1, 10.0f}}), "Straight 50 | Goal 1", "", ""},
        // The gate stands at 9 × 5 = 45 and ends at 48 ≤ 50: the piece keeps its length.
        ListCase{"GateThatFits", StageRecord({{1, 10.0f}}, {{1, 0, 9.0f}}), "Straight 50 | Goal 1", "1@45#0", ""},
        // At 10 s: 50 + 3 = 53 > 50, so the piece grows to 53.
        ListCase{"GateThatGrowsThePiece", StageRecord({{1, 10.0f}}, {{1, 0, 10.0f}}), "Straight 53 | Goal 1",
                 "1@50#0", ""},
        // The cliff gate at 4 × 5 = 20 cuts the 50 there, brings its 8, and 50 − 28 = 22 follows.
        ListCase{"ReplacementWithRemainder", StageRecord({{1, 10.0f}}, {{2, 0, 4.0f}}),
                 "Straight 20 | Cliff 8 | Straight 22 | Goal 1", "2@0#1", ""},
        // At 9 s: 45 + 8 = 53 and 50 − 53 is not above 0: no remainder.
        ListCase{"ReplacementWithoutRemainder", StageRecord({{1, 10.0f}}, {{2, 0, 9.0f}}),
                 "Straight 45 | Cliff 8 | Goal 1", "2@0#1", ""},
        // The item at 12 × 5 = 60 ends at 62 > 50: the piece grows to 62; lane 1.
        ListCase{"ItemThatGrowsThePiece", StageRecord({{1, 10.0f}}, {}, {{1, 0, 1, 12.0f}}),
                 "Straight 62 | Goal 1", "", "1L1@60#0"},
        // After a replacement, the next gate and the items of the record are measured from the
        // remainder (piece 2): the gate at 2 × 5 = 10 fits the 22, the item at 5 × 5 = 25 + 2
        // grows it to 27.
        ListCase{"AfterAReplacementDistancesCountFromTheRemainder",
                 StageRecord({{1, 10.0f}}, {{2, 0, 4.0f}, {1, 0, 2.0f}}, {{1, 0, 9, 5.0f}}),
                 "Straight 20 | Cliff 8 | Straight 27 | Goal 1", "2@0#1 1@10#2", "1L9@25#2"},
        // Gates before items: the gate grows piece 1 (a 2 s cliff = 10) to 13 + 3 = 16 first, and
        // the item at 3 × 5 = 15 + 2 = 17 grows it again. Curves keep what they are given.
        ListCase{
            "GatesBeforeItemsOnEveryCourse",
            StageRecord({{1, 2.0f}, {4, 2.0f}, {3, 1.0f}}, {{1, 1, 2.6f}}, {{1, 1, 4, 3.0f}, {1, 2, 14, 0.5f}}),
            "Straight 10 | Cliff 17 | RightCurve 5 | Goal 1", "1@13#1", "1L4@15#1 1L14@2.5#2"},
        // Time 0 is the piece's start: the gate and the item stand at 0 of the piece.
        ListCase{"GateAndItemAtTimeZeroStandAtThePieceStart", StageRecord({{1, 10.0f}}, {{1, 0, 0.0f}}, {{1, 0, 3, 0.0f}}),
                 "Straight 50 | Goal 1", "1@0#0", "1L3@0#0"},
        // A 0 s piece is laid 0 long, and grows to fit the gate it holds (0 + 3).
        ListCase{"ZeroPieceGrowsToFitItsGate", StageRecord({{1, 0.0f}, {1, 4.0f}}, {{1, 0, 0.0f}}),
                 "Straight 3 | Straight 20 | Goal 1", "1@0#0", ""},
        // A replacing gate at 0 cuts the piece to nothing before its own 8 and leaves 50 − 8.
        ListCase{"ReplacementAtTimeZero", StageRecord({{1, 10.0f}}, {{2, 0, 0.0f}}),
                 "Straight 0 | Cliff 8 | Straight 42 | Goal 1", "2@0#1", ""}),
    [](const ::testing::TestParamInfo<ListCase>& p) { return std::string(p.param.name); });

// ---- bad records: the stage lays what it can, and every entry lost is named

struct BadCase {
    const char* name;
    TimeTable::Data record;
    const char* pieces;
    const char* gates;
    const char* items;
    // Compared as a whole list, so the wording, the number of lines and their order all matter.
    // Bad ids and bad times are expected here as errors.
    std::vector<std::string> errors;
    // Placements that name a course the stage lacks, or that break the course order, are expected
    // here and not among the errors.
    std::vector<std::string> warnings;
};

class BadRecords : public StageLists, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadRecords, AreLeftOutWithALineNamingStageAndEntryAndTheRestIsLaid) {
    const BadCase& c = GetParam();
    engine::LogCapture log;
    // Must come back normally for bad input too: the lists are compared right after it, and they
    // have to hold whatever could still be laid.
    Stage().SetTimeTableData(&c.record);
    EXPECT_EQ(PieceList(), c.pieces);
    EXPECT_EQ(GateList(), c.gates);
    EXPECT_EQ(ItemList(), c.items);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error), c.errors);
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning), c.warnings);
}

// Comparisons with NaN are false, so a test such as "duration <= 0" would let it through. The case
// that uses it expects the piece to be left out like one with a time of 0.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Speed5, BadRecords,
    ::testing::Values(
        BadCase{"GimmickIdOutsideTheList",
                StageRecord({{1, 10.0f}}, {{7, 0, 2.0f}, {1, 0, 4.0f}}),
                "Straight 50 | Goal 1",
                "1@20#0",
                "",
                {"無効な番号です。PartsType[7]",
                 "stage 9: Gimmicks[0] has Id 7, which is no gate type in GimmickParam: it is not placed"},
                {}},
        BadCase{"GimmickIdNone",
                StageRecord({{1, 10.0f}}, {{0, 0, 2.0f}}),
                "Straight 50 | Goal 1",
                "",
                "",
                {"stage 9: Gimmicks[0] has Id 0, which is no gate type in GimmickParam: it is not placed"},
                {}},
        BadCase{"ItemIdOutsideTheList",
                StageRecord({{1, 10.0f}}, {}, {{-3, 0, 4, 2.0f}, {1, 0, 4, 3.0f}}),
                "Straight 50 | Goal 1",
                "",
                "1L4@15#0",
                {"無効な番号です。PartsType[-3]",
                 "stage 9: Objects[0] has Id -3, which is no item type in ObjectParam: it is not placed"},
                {}},
        BadCase{"EntriesWithoutTemplates",
                StageRecord({{1, 10.0f}}, {{3, 0, 2.0f}}, {{2, 0, 4, 12.0f}}),
                "Straight 50 | Goal 1",
                "",
                "",
                {"stage 9: Gimmicks[0] (Fire_Dark_Gate) has no template in GimmickParam: it is not placed",
                 "stage 9: Objects[0] (MonsterGrowItem) has no template in ObjectParam: it is not placed"},
                {}},
        BadCase{
            "PlacementsPastTheCourseEnd",
            StageRecord({{1, 10.0f}}, {{1, 0, 2.0f}, {1, 1, 2.0f}}, {{1, 4, 4, 1.0f}}),
            "Straight 50 | Goal 1",
            "1@10#0",
            "",
            {},
            {"stage 9: Gimmicks[1] (Id 1) is not placed: its CourseIndex 1 is outside the stage's 1 courses",
             "stage 9: Objects[0] (Id 1) is not placed: its CourseIndex 4 is outside the stage's 1 courses"}},
        // Records of course 1 and then course 0: the cursor stops at the second, and it takes the
        // later records of its array with it, whatever course they name.
        BadCase{
            "RecordsOutOfCourseOrder",
            StageRecord({{1, 2.0f}, {1, 2.0f}, {1, 2.0f}}, {{1, 1, 1.0f}, {1, 0, 1.0f}, {1, 2, 1.0f}}),
            "Straight 10 | Straight 10 | Straight 10 | Goal 1",
            "1@5#1",
            "",
            {},
            {"stage 9: Gimmicks[1] (Id 1) is not placed: its CourseIndex 0 comes after a later course's "
             "records; "
             "records must be grouped by ascending CourseIndex",
             "stage 9: Gimmicks[2] (Id 1, CourseIndex 2) is not placed: Gimmicks[1] before it stopped the "
             "placement"}},
        // Only times below 0 are faults; the 0 s piece is laid, and the item at 0 stands at its start.
        BadCase{"NegativeTimes",
                StageRecord({{1, -1.0f}, {1, 0.0f}, {1, 4.0f}}, {{1, 0, 1.0f}, {1, 2, -2.0f}}, {{1, 2, 9, 0.0f}}),
                "Straight 0 | Straight 20 | Goal 1",
                "",
                "1L9@0#1",
                {"stage 9: Courses[0] has Duration -1; times must be 0 or above: the piece is left out",
                 "stage 9: Gimmicks[0] (Id 1) is not placed: it stands on the left-out Courses[0]",
                 "stage 9: Gimmicks[1] has Duration -2; times must be 0 or above: it is not placed"},
                {}},
        BadCase{"NotANumber",
                StageRecord({{1, kNaN}, {1, 2.0f}}),
                "Straight 10 | Goal 1",
                "",
                "",
                {"stage 9: Courses[0] has Duration nan; times must be 0 or above: the piece is left out"},
                {}},
        BadCase{
            "CourseIdsOutsideThePieceKinds",
            StageRecord({{5, 2.0f}, {0, 2.0f}, {2, 1.0f}}, {}, {{1, 0, 4, 1.0f}}),
            "LeftCurve 5 | Goal 1",
            "",
            "",
            {"stage 9: Courses[0] has Id 5, which is no piece kind 1 to 4 (Straight, LeftCurve, RightCurve, "
             "Cliff): the piece is left out",
             "stage 9: Objects[0] (Id 1) is not placed: it stands on the left-out Courses[0]",
             "stage 9: Courses[1] has Id 0, which is no piece kind 1 to 4 (Straight, LeftCurve, RightCurve, "
             "Cliff): the piece is left out"},
            {}},
        BadCase{"AnEmptyRecord",
                StageRecord({}),
                "Goal 1",
                "",
                "",
                {"stage 9: the record has no courses: only the goal is laid"},
                {}},
        BadCase{
            "NoCoursesButEntries",
            StageRecord({}, {{1, 0, 1.0f}}, {{1, 0, 9, 1.0f}}),
            "Goal 1",
            "",
            "",
            {"stage 9: the record has no courses: only the goal is laid"},
            {"stage 9: Gimmicks[0] (Id 1) is not placed: its CourseIndex 0 is outside the stage's 0 courses",
             "stage 9: Objects[0] (Id 1) is not placed: its CourseIndex 0 is outside the stage's 0 "
             "courses"}}),
    [](const ::testing::TestParamInfo<BadCase>& p) { return std::string(p.param.name); });

TEST_F(StageLists, NoRecordLaysTheGoalAloneAndEveryCallRebuildsTheLists) {
    // Fills all three lists first, with a piece of 50, a gate at 10 and an item at 5. Without
    // these the empty lists expected after the null record would prove nothing about clearing.
    const TimeTable::Data first = StageRecord({{1, 10.0f}}, {{1, 0, 2.0f}}, {{1, 0, 4, 1.0f}});
    Stage().SetTimeTableData(&first);
    // Opened between the two calls, so just the lines of the null record are compared.
    engine::LogCapture log;
    Stage().SetTimeTableData(nullptr);
    EXPECT_EQ(PieceList(), "Goal 1");
    EXPECT_EQ(GateList(), "");
    EXPECT_EQ(ItemList(), "");
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              std::vector<std::string>{"StageManager: no stage record: only the goal is laid"});
}

TEST_F(StageLists, AReplacingGateInACurveIsWarnedAbout) {
    // The curve is 2 × 5 = 10 long and the gate stands at 0.5 × 5 = 2.5, so the curve is cut to
    // 2.5 and the cliff adds 8. As 10 − 10.5 is below 0, no second part of the curve follows. The
    // gate is still laid; the warning does not stop it.
    const TimeTable::Data record = StageRecord({{3, 2.0f}}, {{2, 0, 0.5f}});
    engine::LogCapture log;
    Stage().SetTimeTableData(&record);
    EXPECT_EQ(PieceList(), "RightCurve 2.5 | Cliff 8 | Goal 1");
    EXPECT_EQ(
        log.Texts(engine::LogLevel::Warning),
        std::vector<std::string>{"stage 9: Gimmicks[0] brings its own piece into a curve (a curve cannot be "
                                 "cut, so the course turns once more after the gate)"});
}

TEST_F(StageLists, CalcPlayerMoveLengthIsTheBaseSpeedTimesTheDuration) {
    EXPECT_FLOAT_EQ(Stage().CalcPlayerMoveLength(4.2f), 21.0f);
    // Clearing the asset must bring back the default speed and not keep the 5 set before: 10 × 4.2
    // = 42.
    Stage().SetPlayerParam(nullptr);
    EXPECT_FLOAT_EQ(Stage().CalcPlayerMoveLength(4.2f), 42.0f) << "the class default, 10, without the asset";
}

// ---- whole stages on the shipped data

class ShippedStage : public StageWorld, public ::testing::WithParamInterface<int> {};

TEST_P(ShippedStage, InitAndCreateLayEveryRecordWithoutAComplaint) {
    LoadShippedTimeTable();
    // Dereferenced without a check, so the stage numbers this suite is run with must exist in the
    // shipped table.
    const TimeTable::Data& record = *TimeTable::Instance()->GetData(GetParam());
    engine::SceneObject& body = AddBody({0, 1, -100}, "exp", false);
    // The items attach a handler to this component's level event, so the source has to be set
    // before Create makes them. The last check of the test counts those handlers.
    ItemCreator().SetLevelSource(body.GetComponent<ForceExperiencePoint>());
    // An arbitrary colour set beforehand, so that finding the first stage colour later shows that
    // laying the stage applied it.
    ColorChanger().SetColor(engine::Rgba32{1, 2, 3, 255});

    engine::LogCapture log;
    // Init has to come before Create: it takes the record that Create then lays as objects.
    Stage().Init(GetParam());
    Stage().Create();
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty()) << log.Texts(engine::LogLevel::Error).front();
    EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());

    const engine::Rgba32 first =
        engine::Assets::Load<StageBackgroundColorParam>("params/StageBackgroundColorParam")
            ->BackgroundColors()
            .front();
    EXPECT_EQ(ColorChanger().Color(), first) << "the first stage colour, at once";
    const auto& course = *Stage().GetCourseData();
    // ASSERT and not EXPECT, here and for the gate count below, because the loop indexes these
    // lists by position and must not run when an entry is missing.
    ASSERT_EQ(course.size(), Stage().CourseCreateDatas().size()) << "one laid piece per entry";
    EXPECT_EQ(course.back().PartsType(), PartsType::Goal);
    ASSERT_EQ(Gimmicks().GimmickDatas().size(), record.Gimmicks.size());
    ASSERT_EQ(Items().ObjectDatas().size(), record.Objects.size());
    for (std::size_t i = 0; i < record.Gimmicks.size(); ++i) {
        // The order's CourseIndex counts laid pieces, including those brought by replacing gates,
        // so it indexes the laid course directly. The record's own course number would pick the
        // wrong piece after a replacement.
        const GimmickCreateData& order = Stage().GimmickCreateDatas()[i];
        EXPECT_TRUE(
            Near(Gimmicks().GimmickDatas()[i].Obj()->GetTransform().Position(),
                 course[static_cast<std::size_t>(order.CourseIndex())].GetPosition(order.GimmickLength())));
    }
    EXPECT_GT(Background().GetSceneObject().GetTransform().ChildCount(), 0u) << "the background is laid";

    // The frame's work reaches the gates; at the end the items let the character go.
    Stage().ManagedUpdate();
    Stage().Dispose();
    EXPECT_TRUE(Gimmicks().GimmickDatas().empty());
    EXPECT_TRUE(Items().ObjectDatas().empty());
    // The body outlives the items. A handler left on its event would still be called for an item
    // that has been released.
    EXPECT_EQ(body.GetComponent<ForceExperiencePoint>()->OnChangedLevelAction.HandlerCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Stages, ShippedStage, ::testing::Range(1, 11));

TEST_F(StageLists, PiecesAndEntriesAtTimeZeroAreLaidAtThePieceStartWithFinitePositions) {
    engine::SceneObject& body = AddBody({0, 1, -100}, "exp", false);
    ItemCreator().SetLevelSource(body.GetComponent<ForceExperiencePoint>());
    // A 0 s piece that stays 0 long, then a gate and an item at 0 of a 10-long straight.
    const TimeTable::Data record = StageRecord({{1, 0.0f}, {1, 2.0f}}, {{1, 1, 0.0f}}, {{1, 1, 4, 0.0f}});
    engine::LogCapture log;
    Stage().Init(&record);
    Stage().Create();
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty()) << log.Texts(engine::LogLevel::Error).front();
    EXPECT_EQ(PieceList(), "Straight 0 | Straight 10 | Goal 1");
    const auto& course = *Stage().GetCourseData();
    ASSERT_EQ(course.size(), 3u);
    for (const float d : {0.0f, 1.0f}) {
        const engine::Vec3 p = course[0].GetPosition(d);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "a 0-long piece at " << d;
    }
    ASSERT_EQ(Gimmicks().GimmickDatas().size(), 1u);
    EXPECT_TRUE(Near(Gimmicks().GimmickDatas()[0].Obj()->GetTransform().Position(), course[1].GetPosition(0.0f)));
    ASSERT_EQ(Items().ObjectDatas().size(), 1u);
    EXPECT_TRUE(Near(course[1].GetPosition(0.0f), course[0].GetPosition(0.0f))) << "the 0-long piece ends where it starts";
    Stage().Dispose();
}

TEST_F(StageWorld, AStageTheTableLacksLaysTheGoalAloneAndSaysWhich) {
    LoadShippedTimeTable();
    engine::LogCapture log;
    Stage().Init(99);
    Stage().Create();
    EXPECT_EQ(PieceList(), "Goal 1");
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              std::vector<std::string>{
                  "stage 99 is not in the time table, or the table is not loaded: only the goal "
                  "is laid"});
    EXPECT_EQ(Stage().GetCourseData()->size(), 1u);
}

}  // namespace
}  // namespace forcerun::test

namespace forcerun::test {
namespace {

TEST_F(StageWorld, AStarterLaysItsStageOnTheFirstFrameReadingTheTableItselfWhenNobodyLoadedIt) {
    auto* starter = Stage().GetSceneObject().AddComponent<StageStarter>();
    engine::SceneObject& body = AddBody({0, 1, -100}, "exp", false);
    ItemCreator().SetLevelSource(body.GetComponent<ForceExperiencePoint>());
    engine::LogCapture log;
    App().Step();
    EXPECT_TRUE(starter->IsCreated());
    EXPECT_EQ(Gimmicks().GimmickDatas().size(), 3u) << "stage 1's three gates";
    EXPECT_EQ(Items().ObjectDatas().size(), 26u);
    EXPECT_EQ(Stage().GetCourseData()->back().PartsType(), CourseParam::PartsType::Goal);
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

}  // namespace
}  // namespace forcerun::test

namespace forcerun::test {
namespace {

/// A gate part that writes what its owner calls on it into one journal.
class JournalGate : public engine::Component, public IUpdatable, public IDisposable {
public:
    // Static because the gates are built from a template and the test holds no pointer to them. It
    // outlives the gates, so it can still be read after Dispose, and it has to be cleared before
    // each part that is compared.
    static inline std::vector<std::string> journal;
    void ManagedUpdate() override { journal.push_back("update " + Where()); }
    void Dispose() override { journal.push_back("dispose " + Where()); }

private:
    // Names a gate by its z, which on a straight first piece equals its distance: 2 s × 5 gives
    // "10". The cast drops the fraction, so gates in one test must differ in whole units.
    std::string Where() const { return std::to_string(static_cast<int>(GetTransform().Position().z)); }
};
// The template below finds the part by this registered name, not by the class name.
ENGINE_REGISTER_COMPONENT_AS(JournalGate, "TestJournalGate")

TEST_F(StageLists, ManagedUpdateAndDisposeReachEveryGateInListOrderThenTheItems) {
    std::string error;
    auto tmpl = engine::Template::FromJson(
        nlohmann::json::parse(R"({ "name": "Journal", "components": [ { "type": "TestJournalGate" },
                                                                      { "type": "ChoiceGate" } ] })"),
        "Journal", &error);
    ASSERT_TRUE(tmpl) << error;
    // Wraps the template already in memory instead of a path. Both gates of the record have Id 1,
    // so this one entry gives each of them a journal part, provided it is set before Create.
    Gimmicks().GetGimmickParam()->GimmickList()[1].m_Template = engine::LazyAsset<engine::Template>(tmpl);
    engine::SceneObject& body = AddBody({0, 1, -100}, "exp", false);
    ItemCreator().SetLevelSource(body.GetComponent<ForceExperiencePoint>());
    // Speed 5: gates at 10 and 30 on a 50-long straight, an item at 20. The journal part comes
    // first on the root, so it is the gate's updatable and disposer.
    const TimeTable::Data record = StageRecord({{1, 10.0f}}, {{1, 0, 2.0f}, {1, 0, 6.0f}}, {{1, 0, 9, 4.0f}});
    // This form of Init takes the record itself, so no time table has to be loaded.
    Stage().Init(&record);
    Stage().Create();
    ASSERT_EQ(Gimmicks().GimmickDatas().size(), 2u) << GateList();
    JournalGate::journal.clear();
    // Called directly and twice, so the journal shows a full pass over the gates per frame, 10
    // then 30, rather than two updates of one gate.
    Stage().ManagedUpdate();
    Stage().ManagedUpdate();
    EXPECT_EQ(JournalGate::journal,
              (std::vector<std::string>{"update 10", "update 30", "update 10", "update 30"}));
    JournalGate::journal.clear();
    // One item, one handler. This makes the later 0 meaningful, as it shows that there was
    // something to detach.
    EXPECT_EQ(body.GetComponent<ForceExperiencePoint>()->OnChangedLevelAction.HandlerCount(), 1u);
    Stage().Dispose();
    EXPECT_EQ(JournalGate::journal, (std::vector<std::string>{"dispose 10", "dispose 30"}));
    EXPECT_EQ(body.GetComponent<ForceExperiencePoint>()->OnChangedLevelAction.HandlerCount(), 0u)
        << "the items were released after the gates";
    // Must be harmless after Dispose: the journal keeps its two dispose entries and gains nothing.
    Stage().ManagedUpdate();
    EXPECT_EQ(JournalGate::journal.size(), 2u) << "released gates get no more frames";
}

}  // namespace
}  // namespace forcerun::test

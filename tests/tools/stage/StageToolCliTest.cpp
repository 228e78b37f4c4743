// forcerun-stage as a designer runs it: the built program as a child process on the shipped
// assets, with the shipped table, small broken copies of its stage 1, and a tiny hand-made stage.

#include "ChildProcess.h"

#include "engine/core/Application.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace forcerun::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

// The stage the lint cases break, a first stage as it once shipped. Its courses: Straight 7 s,
// RightCurve, Straight 7 s, LeftCurve, Straight 6 s (70, 15.7, 70, 15.7 and 60 long at speed
// 10); gates on courses 0, 2 and 4; 13 items, the last two at 1.2 s on course 4 in lanes 4 and 14.
constexpr const char* kLintStage = R"({"StageId": 1,
  "Courses": [{"Id": 1, "Duration": 7.0}, {"Id": 3, "Duration": 1.5}, {"Id": 1, "Duration": 7.0},
              {"Id": 2, "Duration": 1.5}, {"Id": 1, "Duration": 6.0}],
  "Gimmicks": [{"Id": 3, "CourseIndex": 0, "Duration": 4.2}, {"Id": 4, "CourseIndex": 2, "Duration": 4.0},
               {"Id": 3, "CourseIndex": 4, "Duration": 3.0}],
  "Objects": [
    {"Id": 3, "CourseIndex": 0, "LaneIndex": 4, "Duration": 1.5}, {"Id": 4, "CourseIndex": 0, "LaneIndex": 14, "Duration": 1.5},
    {"Id": 3, "CourseIndex": 0, "LaneIndex": 4, "Duration": 2.7}, {"Id": 4, "CourseIndex": 0, "LaneIndex": 14, "Duration": 2.7},
    {"Id": 5, "CourseIndex": 0, "LaneIndex": 4, "Duration": 5.7}, {"Id": 6, "CourseIndex": 0, "LaneIndex": 14, "Duration": 5.7},
    {"Id": 4, "CourseIndex": 2, "LaneIndex": 9, "Duration": 1.2},
    {"Id": 6, "CourseIndex": 2, "LaneIndex": 4, "Duration": 2.4}, {"Id": 5, "CourseIndex": 2, "LaneIndex": 14, "Duration": 2.4},
    {"Id": 3, "CourseIndex": 2, "LaneIndex": 4, "Duration": 5.5}, {"Id": 4, "CourseIndex": 2, "LaneIndex": 14, "Duration": 5.5},
    {"Id": 4, "CourseIndex": 4, "LaneIndex": 4, "Duration": 1.2}, {"Id": 3, "CourseIndex": 4, "LaneIndex": 14, "Duration": 1.2}]})";

ChildResult RunTool(std::vector<std::string> args) {
    args.insert(args.begin(), FORCERUN_STAGE_EXE);
    return RunChild(args, 60s);
}

std::string Describe(const ChildResult& r) {
    return "exit " + std::to_string(r.exitStatus) + "\nstdout:\n" + r.output + "\nstderr:\n" + r.errors;
}

class StageToolCli : public ::testing::Test {
protected:
    StageToolCli() : m_Dir(fs::temp_directory_path() / ("forcerun-stage-cli-" + std::to_string(::getpid()))) {
        fs::create_directories(m_Dir);
    }
    ~StageToolCli() override {
        std::error_code ignored;
        fs::remove_all(m_Dir, ignored);
    }

    /// Writes `text` as a table file of the test's own and returns its path.
    std::string WriteTable(const std::string& name, const std::string& text) const {
        const fs::path file = m_Dir / name;
        std::ofstream(file, std::ios::trunc) << text;
        return file.string();
    }

    fs::path m_Dir;
};

// The shipped stages as a player meets them: each a little harder than the last.
TEST_F(StageToolCli, TheShippedTableKeepsItsCurve) {
    const auto r = RunTool({"curve"});
    EXPECT_EQ(r.exitStatus, 0) << Describe(r);
    EXPECT_NE(r.output.find("the rule holds"), std::string::npos) << Describe(r);
}

TEST_F(StageToolCli, LintPassesOnTheShippedTable) {
    const auto r = RunTool({"lint"});
    EXPECT_EQ(r.exitStatus, 0) << Describe(r);
    EXPECT_NE(r.output.find("0 errors"), std::string::npos) << Describe(r);
}

// ---- lint on a known stage with one thing broken

struct LintCase {
    const char* name;
    // Breaks the kLintStage record.
    void (*breakIt)(json& stage, json& elements);
    const char* severity;
    const char* array;  // "" for the record itself
    int index;
    const char* what;
    int exitStatus;
};

// Named by its case in test listings.
void PrintTo(const LintCase& c, std::ostream* os) {
    *os << c.name;
}

class LintCases : public StageToolCli, public ::testing::WithParamInterface<LintCase> {};

TEST_P(LintCases, FindsTheBrokenEntry) {
    const LintCase& c = GetParam();
    json table = {{"Elements", json::array({json::parse(kLintStage)})}};
    json& elements = table["Elements"];
    c.breakIt(elements[0], elements);
    const auto r = RunTool({"lint", "--json", "--table", WriteTable("table.json", table.dump())});
    ASSERT_EQ(r.exitStatus, c.exitStatus) << Describe(r);
    const json report = json::parse(r.output);
    bool found = false;
    for (const json& f : report["findings"]) {
        const bool sameEntry = std::string(c.array).empty() ? f["array"].is_null()
                                                            : f["array"] == c.array && f["index"] == c.index;
        found = found || (f["stage"] == 1 && f["what"] == c.what && f["severity"] == c.severity && sameEntry);
    }
    EXPECT_TRUE(found) << "no " << c.severity << " '" << c.what << "' on " << c.array << "[" << c.index << "]\n"
                       << report.dump(2);
}

json Item(int id, int course, int lane, double duration) {
    return {{"Id", id}, {"CourseIndex", course}, {"LaneIndex", lane}, {"Duration", duration}};
}
json Gate(int id, int course, double duration) {
    return {{"Id", id}, {"CourseIndex", course}, {"Duration", duration}};
}

INSTANTIATE_TEST_SUITE_P(
    Stage1, LintCases,
    ::testing::Values(
        // Course 9 does not exist: the assembly never places it.
        LintCase{"DroppedEntry", [](json& s, json&) { s["Objects"].push_back(Item(3, 9, 9, 1.0)); }, "error", "Objects",
                 13, "dropped", 1},
        // A course-0 record after the course-4 ones blocks the cursor: it and all after it are lost.
        LintCase{"RecordOutOfCourseOrder", [](json& s, json&) { s["Gimmicks"].push_back(Gate(3, 0, 1.0)); }, "error",
                 "Gimmicks", 3, "dropped", 1},
        LintCase{"GateIdOutsideTheList", [](json& s, json&) { s["Gimmicks"].push_back(Gate(9, 4, 5.0)); }, "error",
                 "Gimmicks", 3, "unknown id", 1},
        LintCase{"ItemIdOutsideTheList", [](json& s, json&) { s["Objects"].push_back(Item(0, 4, 9, 4.0)); }, "error",
                 "Objects", 13, "unknown id", 1},
        // Lane 5 is 0.5 from lane 4: two items of radius 0.9 stand in one another.
        LintCase{"ItemsOverlap", [](json& s, json&) { s["Objects"].push_back(Item(3, 4, 5, 1.2)); }, "error", "Objects",
                 13, "overlap", 1},
        // 0.05 s (0.5) behind the course-4 gate: two gates 0.6 deep.
        LintCase{"GatesOverlap", [](json& s, json&) { s["Gimmicks"].push_back(Gate(3, 4, 3.05)); }, "error", "Gimmicks",
                 3, "overlap", 1},
        // An item 30 along a last curve that is 15.7 long: beyond the goal's start.
        LintCase{"ItemPastTheGoal",
                 [](json& s, json&) {
                     s["Courses"].push_back({{"Id", 2}, {"Duration", 1.5}});
                     s["Objects"].push_back(Item(3, 5, 9, 3.0));
                 },
                 "error", "Objects", 13, "past goal", 1},
        // No gates: no force, level 1 at best.
        LintCase{"Unwinnable", [](json& s, json&) { s["Gimmicks"] = json::array(); }, "error", "", -1, "unwinnable", 1},
        LintCase{"StageIdTwice", [](json& s, json& all) { all.push_back(json(s)); }, "error", "", -1, "duplicate stage",
                 1},
        // Warnings alone leave the exit status 0.
        LintCase{"TimesOutOfOrderWithinACourse", [](json& s, json&) { s["Objects"].push_back(Item(3, 4, 9, 1.0)); },
                 "warning", "Objects", 13, "out of order", 0},
        // 6.5 s on the 60-long last straight: 65 + 1 grows it to 66.
        LintCase{"PieceGrown", [](json& s, json&) { s["Objects"].push_back(Item(3, 4, 9, 6.5)); }, "warning", "Objects",
                 13, "grown", 0},
        // 20 along the 15.7-long right curve (course 1): set down at the curve's end instead.
        LintCase{"ItemPastTheEndOfACurve",
                 [](json& s, json&) { s["Objects"].insert(s["Objects"].begin() + 6, Item(3, 1, 9, 2.0)); }, "warning",
                 "Objects", 6, "past piece", 0}),
    [](const ::testing::TestParamInfo<LintCase>& p) { return std::string(p.param.name); });

// ---- bad input: exit 2 and one line naming what is wrong

TEST_F(StageToolCli, BadInputExitsTwoNamingIt) {
    const std::string broken = WriteTable("broken.json", R"({ "Elements": [ { "StageId": 1, )");
    const std::string wrongType = WriteTable("wrong.json", R"({ "Elements": [ { "StageId": "one" } ] })");
    const std::string noFolder = (m_Dir / "missing" / "map.png").string();
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    const Case cases[] = {
        {{"lint", "--table", broken}, broken},
        {{"solve", "--table", wrongType}, wrongType},
        {{"lint", "--table", (m_Dir / "none.json").string()}, (m_Dir / "none.json").string()},
        {{"solve", "77"}, "stage 77"},
        {{"map", "77", "--out", (m_Dir / "map.png").string()}, "stage 77"},
        {{"solve", "one"}, "'one'"},
        {{"map", "1", "--out", noFolder}, noFolder},
        {{"map", "1", "--out", m_Dir.string()}, m_Dir.string()},
        {{"lint", "--frobnicate"}, "--frobnicate"},
        {{"frobnicate"}, "'frobnicate'"},
        {{"lint", "--table"}, "--table"},
    };
    for (const Case& c : cases) {
        const auto r = RunTool(c.args);
        EXPECT_EQ(r.exitStatus, 2) << c.args[0] << " " << c.named << "\n" << Describe(r);
        EXPECT_NE(r.errors.find(c.named), std::string::npos) << Describe(r);
        EXPECT_EQ(r.output, "") << Describe(r);
    }
}

// The map itself is the map's own tests' business; here only that the command gets it written.
TEST_F(StageToolCli, MapWritesThePictureWhereAsked) {
    const fs::path out = m_Dir / "stage1.png";
    const auto r = RunTool({"map", "1", "--out", out.string()});
    ASSERT_EQ(r.exitStatus, 0) << Describe(r);
    EXPECT_EQ(ReadText(out).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

// ---- solve on a tiny stage worked out by hand

// Stage 9: one straight of 10 s (100 at speed 10), Fire|Dark gates (Fire doorway left, Dark
// right) at 20 and 75, and Fire items (+2 each, the shipped table's levels need -2, 3, 9, 16,
// 24, 33): right (lane 14) at 23, left (lane 4) at 40, centre (lane 9) at 90.
//
// The steering moves 200 px/s / 10 px a unit = 20 units a second. Past the Fire doorway (aim
// -2.33, held to 20.75) the item at 23 (touched from 1.4 on, held from 21.65) is 3.7 away with
// 0.09 s to go, 1.8 in reach: the Fire runner cannot have it. So:
//   Fire gate 6 (level 2), at most one more Fire item 8, Fire gate at level 2 goes to the next
//   requirement and 3 past it: 12 (level 3), the centre item 14. Best: Fire, level 3, 14.
//   (Were the 23 item in reach, 6 + 2 + 2 = 10 is level 3 and the gate would make 19, level 4.)
//   The Dark runner loses to Fire items and ends no higher than Dark 12.
// Worst: every way meets the second gate, which leaves at least 6 at level 2; a Dark runner
// there (the Dark doorway of a Fire runner at level 2 sets Dark 6) then takes the centre Fire
// item: Dark 4, level 2, the lowest.
TEST_F(StageToolCli, SolveFindsTheBestAndWorstWorkedOutByHand) {
    const json table = {{"Elements",
                         {{{"StageId", 9},
                           {"Courses", {{{"Id", 1}, {"Duration", 10.0}}}},
                           {"Gimmicks", {Gate(3, 0, 2.0), Gate(3, 0, 7.5)}},
                           {"Objects", {Item(3, 0, 14, 2.3), Item(3, 0, 4, 4.0), Item(3, 0, 9, 9.0)}}}}}};
    const std::string file = WriteTable("tiny.json", table.dump());

    const auto r = RunTool({"solve", "9", "--json", "--table", file});
    ASSERT_EQ(r.exitStatus, 0) << Describe(r);
    const json stage = json::parse(r.output)["stages"].at(0);
    EXPECT_EQ(stage["stage"], 9);
    const json& best = stage["best"];
    EXPECT_EQ(best["found"], true);
    EXPECT_EQ(best["force"], "Fire");
    EXPECT_EQ(best["level"], 3);
    EXPECT_EQ(best["exp"], 14);
    // Gate, the 23 item, the 40 item, gate, the 90 item.
    ASSERT_EQ(best["steps"].size(), 5u) << best.dump(2);
    EXPECT_EQ(best["steps"][0]["touches"], "Fire doorway");
    EXPECT_EQ(best["steps"][1]["touches"], "nothing");
    EXPECT_EQ(best["steps"][3]["touches"], "Fire doorway");
    EXPECT_EQ(best["steps"][4]["touches"], "Fire item");
    const json& worst = stage["worst"];
    EXPECT_EQ(worst["force"], "Dark");
    EXPECT_EQ(worst["level"], 2);
    EXPECT_EQ(worst["exp"], 4);

    // The same answer as a designer reads it, and lint calls the stage unwinnable.
    const auto text = RunTool({"solve", "--table", file});
    EXPECT_NE(text.output.find("Fire, level 3 (experience 14)  Dark, level 2 (experience 4)"), std::string::npos)
        << Describe(text);
    const auto lint = RunTool({"lint", "--table", file});
    EXPECT_EQ(lint.exitStatus, 1) << Describe(lint);
    EXPECT_NE(lint.output.find("stage 9: error: unwinnable: the best plan ends at level 3"), std::string::npos)
        << Describe(lint);
}

// ---- random runs and the curve on stages worked out by hand

// Stage 9 above, and stage 8: eight rows of three Fire items (lanes 3, 9 and 15, which leave no
// way between them) a second apart: every run takes one of each, 8 × 2 = 16, level 4.
json HandMadeStages() {
    json rows = json::array();
    for (int row = 0; row < 8; ++row)
        for (int lane : {3, 9, 15})
            rows.push_back(Item(3, 0, lane, 1.0 + row));
    return {{"Elements",
             {{{"StageId", 9},
               {"Courses", {{{"Id", 1}, {"Duration", 10.0}}}},
               {"Gimmicks", {Gate(3, 0, 2.0), Gate(3, 0, 7.5)}},
               {"Objects", {Item(3, 0, 14, 2.3), Item(3, 0, 4, 4.0), Item(3, 0, 9, 9.0)}}},
              {{"StageId", 8},
               {"Courses", {{{"Id", 1}, {"Duration", 10.0}}}},
               {"Gimmicks", json::array()},
               {"Objects", rows}}}}};
}

TEST_F(StageToolCli, RandomRunsCountWinsAndLevelsBetweenTheWorstAndTheBest) {
    const std::string file = WriteTable("hand.json", HandMadeStages().dump());
    const auto r = RunTool({"solve", "--random", "60", "--json", "--table", file});
    ASSERT_EQ(r.exitStatus, 0) << Describe(r);
    const json stages = json::parse(r.output)["stages"];
    ASSERT_EQ(stages.size(), 2u);
    // Stage 9 ends between Dark 2 and Fire 3: never a win, both ends met in 60 runs.
    const json& nine = stages[0]["random"];
    EXPECT_EQ(nine["runs"], 60);
    EXPECT_EQ(nine["wins"], 0);
    EXPECT_EQ(nine["levels"].value("2", 0) + nine["levels"].value("3", 0), 60) << nine.dump();
    EXPECT_GT(nine["levels"].value("2", 0), 0) << nine.dump();
    EXPECT_GT(nine["levels"].value("3", 0), 0) << nine.dump();
    // Stage 8 leaves no choice that matters: every run wins at level 4.
    const json& eight = stages[1]["random"];
    EXPECT_EQ(eight["wins"], 60);
    EXPECT_EQ(eight["winRate"], 1.0);
    EXPECT_EQ(eight["levels"].value("4", 0), 60) << eight.dump();

    // Seeded: the same runs every time.
    EXPECT_EQ(RunTool({"solve", "--random", "60", "--json", "--table", file}).output, r.output);
    const auto text = RunTool({"solve", "8", "--random", "60", "--table", file});
    EXPECT_NE(text.output.find("stage 8, random: 100% (60 of 60), levels 1:0 2:0 3:0 4:60"), std::string::npos)
        << Describe(text);
}

TEST_F(StageToolCli, CurveNamesEveryBrokenRule) {
    // Between the two, stage 7: a 12 s straight with a single gate half way.
    json table = HandMadeStages();
    const json seven = {{"StageId", 7},
                        {"Courses", {{{"Id", 1}, {"Duration", 12.0}}}},
                        {"Gimmicks", {Gate(5, 0, 6.0)}},
                        {"Objects", json::array()}};
    table["Elements"].insert(table["Elements"].begin() + 1, seven);
    const std::string file = WriteTable("curve.json", table.dump());
    const auto r = RunTool({"curve", "--random", "40", "--table", file});
    EXPECT_EQ(r.exitStatus, 1) << Describe(r);
    for (const char* broken : {
             "stage 9: 10.5 s long, outside 20..35",   // 100 long, 0.5 s lost to the start
             "stage 9: the best plan ends at level 3, under 4",
             "stage 9 (the first): random choices win 0%, outside 70%..90%",
             "stage 8 (the last): random choices win 100%, outside 15%..35%",
             "stage 7: 0.8 choices per 10 s, under 4.0",
             "stage 7: 6.4 s with nothing to choose, over 4.0",  // from the start to the gate
             "stage 7: 1 gate kind, a later stage mixes at least 2",
             "stage 8: random choices win 100% after 0%, easier than the stage before",
             "stage 8: 0 gate kinds, a later stage mixes at least 2",
             "no stage has Gate, GateRevers, Fire_Dark_GateRevers, Fairy_Poison_GateRevers, a Cliff, a curve",
         })
        EXPECT_NE(r.output.find(broken), std::string::npos) << broken << "\n" << Describe(r);
    EXPECT_EQ(r.output.find("stage 9: 4.8 choices"), std::string::npos) << Describe(r);

    const auto bad = RunTool({"curve", "--random", "0"});
    EXPECT_EQ(bad.exitStatus, 2) << Describe(bad);
    EXPECT_NE(bad.errors.find("--random '0'"), std::string::npos) << Describe(bad);
}

}  // namespace
}  // namespace forcerun::test

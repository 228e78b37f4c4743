/*
 * Checks the stage records of a time table and gathers what is wrong into one list of findings.
 * LintTable walks the table and hands each first-seen stage id to LintStage, which has the solver
 * lay the record, starts from the layout's own findings and then runs the checks for time order,
 * overlaps, reach and winnability. The checks share no state: each appends to the vector it is
 * given, so the order of calls is the order of the report. The functions at the end turn the
 * finished list into a yes or no, a line of text or JSON.
 */
#include "stage/StageLint.h"

#include "engine/core/Reflection.h"
#include "game/player/Player.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace forcerun::stagetool {

namespace {

using Severity = Finding::Severity;
using Thing = StageSolver::Thing;

// Reach that counts as standing in one another: less than this is a touch, not an overlap
// (the doorways of a gate meet edge to edge).
constexpr float kOverlapSlack = 1e-3f;

const char* ArrayOf(const Thing& thing) {
    return thing.isDoorway ? "Gimmicks" : "Objects";
}

std::string Describe(const Thing& thing) {
    return fmt::format("{}[{}] ({} {} at {:.2f}, {:+.2f} across)", ArrayOf(thing), thing.record,
                       engine::EnumToString(thing.forceType), thing.isDoorway ? "doorway" : "item", thing.distance,
                       thing.center);
}

// The thing's own size: the solver's reach less the runner's body.
float HalfWidth(const Thing& thing, float body) {
    return thing.halfWidth - body;
}
float HalfDepth(const Thing& thing, float body) {
    return thing.halfDepth - body;
}

// A finding about the record as a whole passes "" for the array and -1 for the index;
// FormatFinding and FindingsToJson tell it by the empty array.
Finding Make(Severity severity, int stageId, const char* array, int index, std::string what, std::string why) {
    return Finding{severity, stageId, array, index, std::move(what), std::move(why)};
}

// Only neighbours are compared, so one early entry gives one warning: times 1, 5, 2, 3 on a course
// warn at index 2 alone. Equal times pass, and a change of CourseIndex starts afresh. Record needs
// only CourseIndex and Duration, which lets gates and items share the check.
template <class Record>
void CheckTimeOrder(int stageId, const char* array, const std::vector<Record>& records,
                    std::vector<Finding>& findings) {
    for (std::size_t i = 1; i < records.size(); ++i) {
        const Record& before = records[i - 1];
        const Record& r = records[i];
        if (r.CourseIndex == before.CourseIndex && r.Duration < before.Duration)
            findings.push_back(Make(Severity::Warning, stageId, array, static_cast<int>(i), "out of order",
                                    fmt::format("{}[{}] at {:g} s comes after {}[{}] at {:g} s on the same "
                                                "course: times within a course should rise",
                                                array, i, r.Duration, array, i - 1, before.Duration)));
    }
}

void CheckOverlaps(int stageId, const StageSolver::Laid& laid, std::vector<Finding>& findings) {
    const float body = laid.bodyRadius;
    const auto& things = laid.things;
    // A gate is one entry however many doorways it has: each pair of entries is told once.
    std::set<std::tuple<bool, int, bool, int>> told;
    for (std::size_t i = 0; i < things.size(); ++i)
        for (std::size_t j = i + 1; j < things.size(); ++j) {
            const Thing& a = things[i];
            const Thing& b = things[j];
            // Doorways of one gate are parts of a single entry and are never set against each
            // other.
            if (a.isDoorway && b.isDoorway && a.gate == b.gate)
                continue;
            // Both sizes are taken without the runner's body, which would otherwise count twice.
            // With own half depths of 0.5 each, things at 10.0 and 10.9 overlap (0.9 < 0.999),
            // while 10.0 and 11.0 only touch.
            const bool along = std::abs(a.distance - b.distance) <
                               HalfDepth(a, body) + HalfDepth(b, body) - kOverlapSlack;
            const bool across = std::abs(a.center - b.center) <
                                HalfWidth(a, body) + HalfWidth(b, body) - kOverlapSlack;
            if (!along || !across)
                continue;
            // Told on the one that comes later along the course.
            const Thing& first = a.distance <= b.distance ? a : b;
            // At equal distances the thing that stands earlier in the list counts as the first.
            const Thing& later = a.distance <= b.distance ? b : a;
            // The pair is noted only once an overlap is certain, so doorways that miss an item
            // don't use up the report for a sibling that hits it. The flags belong in the key
            // because gates and items are numbered separately: Gimmicks[2] and Objects[2] are both
            // record 2.
            if (!told.insert({first.isDoorway, first.record, later.isDoorway, later.record}).second)
                continue;
            findings.push_back(Make(Severity::Error, stageId, ArrayOf(later), later.record, "overlap",
                                    fmt::format("{} stands in {}", Describe(later), Describe(first))));
        }
}

void CheckReach(int stageId, const StageSolver::Laid& laid, std::vector<Finding>& findings) {
    const float body = laid.bodyRadius;
    std::set<std::pair<bool, int>> told;
    for (const Thing& thing : laid.things) {
        // An entry is measured by the first of its things in the list, so a gate with two doorways
        // gives one finding at most.
        if (!told.insert({thing.isDoorway, thing.record}).second)
            continue;
        // The far edge decides, not the centre: with the goal at 100, a thing at 99.5 with its own
        // half depth of 1 reaches 100.5 and is an error. Reaching exactly 100 passes.
        if (thing.distance + HalfDepth(thing, body) > laid.goalStart) {
            // The goal's trigger ends the run: the runner never gets there.
            findings.push_back(Make(Severity::Error, stageId, ArrayOf(thing), thing.record, "past goal",
                                    fmt::format("{} reaches to {:.2f}, past the goal at {:.2f}: the run ends first",
                                                Describe(thing), thing.distance + HalfDepth(thing, body),
                                                laid.goalStart)));
            // One finding is enough here; the end of the piece is not looked at as well.
            continue;
        }
        const auto piece = static_cast<std::size_t>(thing.piece);
        // A negative piece number turns into a huge unsigned one in the cast above and fails this
        // test too. The lengths are read with the same index, so both lists must run in parallel.
        if (piece < laid.pieceStarts.size()) {
            const float end = laid.pieceStarts[piece] + laid.pieceLengths[piece];
            // Only a curve can end before what stands on it: it keeps its template's length.
            if (thing.isPastPiece)
                findings.push_back(Make(Severity::Warning, stageId, ArrayOf(thing), thing.record, "past piece",
                                        fmt::format("{} stands past the end of its curve at {:.2f} (a curve keeps "
                                                    "its own length): the game sets it down at the curve's end",
                                                    Describe(thing), end)));
        }
    }
}

void CheckWinnable(const TimeTable::Data& record, const StageSolver& solver, std::vector<Finding>& findings) {
    const StageSolver::Result result = solver.Solve(record);
    const StageSolver::Plan& best = result.best;
    // A missing plan and a plan that ends too low share the name "unwinnable" but get different
    // reasons. Ending exactly at kWinLevel is a win.
    if (!best.isFound) {
        findings.push_back(Make(Severity::Error, record.StageId, "", -1, "unwinnable",
                                "no way through the stage's gates and items is in the steering's reach"));
    } else if (best.level < Player::kWinLevel) {
        findings.push_back(Make(Severity::Error, record.StageId, "", -1, "unwinnable",
                                fmt::format("the best plan ends at level {} ({}, experience {}); the goal fight "
                                            "is won from level {}",
                                            best.level, engine::EnumToString(best.forceType), best.exp,
                                            Player::kWinLevel)));
    }
}

}  // namespace

std::vector<Finding> LintStage(const TimeTable::Data& record, const StageSolver& solver) {
    const StageSolver::Laid laid = solver.Lay(record);
    // Taken before the isLaid test, so the layout's findings are returned even when the course
    // could not be laid.
    std::vector<Finding> findings = laid.layout.Findings();
    const int stageId = record.StageId;
    if (!laid.isLaid) {
        findings.push_back(Make(Severity::Error, stageId, "", -1, "not laid",
                                "a piece of the course has no template with a move path in CourseParam"));
        // The overlap and reach checks measure positions on a laid course, so nothing further is
        // checked, time order included.
        return findings;
    }
    CheckTimeOrder(stageId, "Gimmicks", record.Gimmicks, findings);
    CheckTimeOrder(stageId, "Objects", record.Objects, findings);
    CheckOverlaps(stageId, laid, findings);
    CheckReach(stageId, laid, findings);
    CheckWinnable(record, solver, findings);
    return findings;
}

std::vector<Finding> LintTable(const TimeTable::Table& table, const StageSolver& solver) {
    std::vector<Finding> findings;
    std::map<int, std::size_t> firstOf;
    for (std::size_t e = 0; e < table.Elements.size(); ++e) {
        const TimeTable::Data& record = table.Elements[e];
        // try_emplace leaves an existing entry alone, so every repeat points at the first record:
        // with ids 1, 2, 1, 1, both Elements[2] and Elements[3] name Elements[0].
        const auto [first, isNew] = firstOf.try_emplace(record.StageId, e);
        if (!isNew) {
            // The game reads the first record of an id; this one never plays, so it is not checked.
            findings.push_back(Make(Severity::Error, record.StageId, "", -1, "duplicate stage",
                                    fmt::format("Elements[{}] has StageId {} again (first in Elements[{}]): the game "
                                                "reads the first and never this one",
                                                e, record.StageId, first->second)));
            continue;
        }
        auto stage = LintStage(record, solver);
        findings.insert(findings.end(), std::make_move_iterator(stage.begin()), std::make_move_iterator(stage.end()));
    }
    return findings;
}

// Warnings alone, or an empty list, give false.
bool HasError(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.severity == Severity::Error; });
}

std::string FormatFinding(const Finding& finding) {
    const char* severity = finding.severity == Severity::Error ? "error" : "warning";
    // Without an array the index is only the -1 filler, so neither is printed.
    if (finding.array.empty())
        return fmt::format("stage {}: {}: {}: {}", finding.stageId, severity, finding.what, finding.why);
    return fmt::format("stage {}, {}[{}]: {}: {}: {}", finding.stageId, finding.array, finding.index, severity,
                       finding.what, finding.why);
}

nlohmann::ordered_json FindingsToJson(const std::vector<Finding>& findings) {
    // Made an array at once, so that a run without findings writes [] and not null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    int errors = 0;
    for (const Finding& f : findings) {
        const bool error = f.severity == Severity::Error;
        errors += error ? 1 : 0;
        nlohmann::ordered_json entry;
        entry["stage"] = f.stageId;
        // A default-built JSON value is null, so a finding on the whole record has null for both
        // array and index, not "" and -1.
        entry["array"] = f.array.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(f.array);
        entry["index"] = f.array.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(f.index);
        entry["severity"] = error ? "error" : "warning";
        entry["what"] = f.what;
        entry["why"] = f.why;
        list.push_back(std::move(entry));
    }
    // Whatever is not an error counts as a warning, as in the entries above: 7 findings with 2
    // errors give 5 warnings.
    return nlohmann::ordered_json{{"findings", std::move(list)},
                          {"errors", errors},
                          {"warnings", static_cast<int>(findings.size()) - errors}};
}

}  // namespace forcerun::stagetool

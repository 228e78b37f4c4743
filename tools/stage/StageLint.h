#pragma once
// Every stage record of a time table checked the way the game will read it. The stage
// assembly's own findings (what it leaves out, moves or grows) come first; on top of them the
// lint checks what the assembly never looks at: gates and items that stand in one another,
// things past the goal or past the end of a curve, times out of order within a course, a stage
// whose best plan cannot win the goal fight, and stage ids given twice.
//
// Errors are what changes the stage the designer wrote: a dropped entry, an overlap, something
// the runner never reaches, an unwinnable stage, a record the game never reads. Warnings are
// what still plays as written but not where the times say: a moved entry, a grown piece, times
// out of order, an item beyond the end of a curve.

#include "data/TimeTable.h"
#include "game/solver/StageSolver.h"
#include "game/stage/StageLayout.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace forcerun::stagetool {

using Finding = StageLayout::Finding;

/// Findings of every record, in table order, each record's in the order they were met.
std::vector<Finding> LintTable(const TimeTable::Table& table, const StageSolver& solver);
/// One record's findings (duplicate ids are the table's business, above).
std::vector<Finding> LintStage(const TimeTable::Data& record, const StageSolver& solver);

bool HasError(const std::vector<Finding>& findings);
/// "stage 1, Objects[3]: error: overlap: ..." (the record itself: "stage 1: ...").
std::string FormatFinding(const Finding& finding);
/// {"findings": [{severity, stage, array, index, what, why}], "errors": n, "warnings": n}.
nlohmann::ordered_json FindingsToJson(const std::vector<Finding>& findings);

}  // namespace forcerun::stagetool

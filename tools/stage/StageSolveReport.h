#pragma once
// What `forcerun-stage solve` prints: per stage the best and the worst plan the steering can
// really follow (final force type, level and experience), and each plan's choice sequence.

#include "data/TimeTable.h"
#include "game/solver/StageSolver.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace forcerun::stagetool {

struct StageSolution {
    int stageId = 0;
    StageSolver::Result result;
    std::optional<StageSolver::RandomRuns> random;  // when random runs were asked for
};

/// Best and worst plans, and `randomRuns` random ones when above 0.
StageSolution SolveStage(const StageSolver& solver, const TimeTable::Data& record, int randomRuns = 0);

/// A table of the stages' best and worst ends, then every plan's steps.
std::string FormatSolutions(const std::vector<StageSolution>& solutions);
/// {"stages": [{"stage", "best": plan, "worst": plan, "random"?: runs}]}; a plan is {"found", "level", "force",
/// "exp", "steps": [{"from", "to", "aim", "touches", "force", "level"}]}.
nlohmann::ordered_json SolutionsToJson(const std::vector<StageSolution>& solutions);

}  // namespace forcerun::stagetool

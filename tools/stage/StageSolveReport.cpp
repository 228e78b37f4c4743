#include "stage/StageSolveReport.h"

#include "engine/core/Reflection.h"
#include "stage/StageCurve.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace forcerun::stagetool {

namespace {

std::string Ending(const StageSolver::Plan& plan) {
    // Force, level and experience are printed only for a found plan.
    if (!plan.isFound)
        return "no way through";
    return fmt::format("{}, level {} (experience {})", engine::EnumToString(plan.forceType), plan.level, plan.exp);
}

// Course distances and aims to the centimetre, as the text shows them, not float noise.
double Rounded(float value) {
    // Widened to double before scaling, so 0.1f, which widens to about 0.1000000015, is written as
    // 0.1.
    return std::round(static_cast<double>(value) * 100.0) / 100.0;
}

nlohmann::ordered_json PlanToJson(const StageSolver::Plan& plan) {
    // Made an array up front, so a plan without steps gives [] and not null.
    nlohmann::ordered_json steps = nlohmann::ordered_json::array();
    for (const StageSolver::Step& step : plan.steps)
        steps.push_back({{"from", Rounded(step.holdFrom)},
                         {"to", Rounded(step.holdTo)},
                         {"aim", Rounded(step.aim)},
                         {"touches", step.what},
                         {"force", engine::EnumToString(step.forceAfter)},
                         {"level", step.levelAfter}});
    return {{"found", plan.isFound},
            {"level", plan.level},
            {"force", engine::EnumToString(plan.forceType)},
            {"exp", plan.exp},
            {"steps", std::move(steps)}};
}

}  // namespace

StageSolution SolveStage(const StageSolver& solver, const TimeTable::Data& record, int randomRuns) {
    StageSolution solution{record.StageId, solver.Solve(record), std::nullopt};
    if (randomRuns > 0)
        solution.random = solver.PlayRandom(solution.result.choices, randomRuns);
    return solution;
}

std::string FormatSolutions(const std::vector<StageSolution>& solutions) {
    std::size_t bestWidth = 4;
    for (const StageSolution& s : solutions)
        bestWidth = std::max(bestWidth, Ending(s.result.best).size());
    std::string text = fmt::format("{:<6} {:<{}}  {}\n", "stage", "best", bestWidth, "worst");
    for (const StageSolution& s : solutions)
        text += fmt::format("{:<6} {:<{}}  {}\n", s.stageId, Ending(s.result.best), bestWidth,
                            Ending(s.result.worst));
    for (const StageSolution& s : solutions)
        if (s.random)
            text += fmt::format("stage {}, random: {}\n", s.stageId, FormatRandomRuns(*s.random));
    for (const StageSolution& s : solutions) {
        text += fmt::format("\nstage {}, best: {}", s.stageId, StageSolver::Describe(s.result.best));
        text += fmt::format("stage {}, worst: {}", s.stageId, StageSolver::Describe(s.result.worst));
    }
    return text;
}

nlohmann::ordered_json SolutionsToJson(const std::vector<StageSolution>& solutions) {
    nlohmann::ordered_json stages = nlohmann::ordered_json::array();
    for (const StageSolution& s : solutions) {
        nlohmann::ordered_json stage = {
            {"stage", s.stageId}, {"best", PlanToJson(s.result.best)}, {"worst", PlanToJson(s.result.worst)}};
        if (s.random)
            stage["random"] = RandomRunsToJson(*s.random);
        stages.push_back(std::move(stage));
    }
    return {{"stages", std::move(stages)}};
}

}  // namespace forcerun::stagetool

// forcerun-stage's solve on the longest shipped stage, the way the command runs it: the tool's
// own start-up, the shipped table through its loader, the solve and the printed report. Also the
// whole lint of the shipped table, and the curve of every shipped stage with 200 random runs
// each, measured, checked and printed. Goals: solve 50 ms or less, curve 2 s or less.

#include "engine/core/Log.h"
#include "stage/StageCurve.h"
#include "stage/StageLint.h"
#include "stage/StageSolveReport.h"
#include "stage/StageTable.h"
#include "stage/StageToolApp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

using forcerun::StageSolver;
using forcerun::TimeTable;
namespace stagetool = forcerun::stagetool;

struct Tool {
    std::unique_ptr<stagetool::StageToolApp> app;
    std::optional<StageSolver> solver;
    std::optional<TimeTable::Table> table;
    const TimeTable::Data* longest = nullptr;

    Tool() {
        std::string error;
        app = stagetool::StageToolApp::Start({}, &error);
        if (app)
            solver = StageSolver::FromAssets(&error);
        if (solver)
            table = stagetool::LoadTimeTable({}, &error);
        if (!table) {
            engine::Log::Error("stage tool bench: {}", error);
            std::abort();
        }
        longest = stagetool::LongestStage(*table);
    }
};

Tool& Data() {
    static Tool tool;
    return tool;
}

void BM_SolveLongestShippedStage(benchmark::State& state) {
    Tool& tool = Data();
    std::size_t printed = 0;
    for (auto _ : state) {
        const std::vector<stagetool::StageSolution> solutions{stagetool::SolveStage(*tool.solver, *tool.longest)};
        printed = stagetool::FormatSolutions(solutions).size();
        benchmark::DoNotOptimize(printed);
    }
    state.SetLabel("stage " + std::to_string(tool.longest->StageId));
}
BENCHMARK(BM_SolveLongestShippedStage)->Unit(benchmark::kMillisecond);

void BM_LintShippedTable(benchmark::State& state) {
    Tool& tool = Data();
    for (auto _ : state) {
        const auto findings = stagetool::LintTable(*tool.table, *tool.solver);
        benchmark::DoNotOptimize(findings.size());
    }
}
BENCHMARK(BM_LintShippedTable)->Unit(benchmark::kMillisecond);

void BM_CurveShippedTable(benchmark::State& state) {
    Tool& tool = Data();
    // As the command runs it: the solver's per-run warnings are not printed.
    const engine::LogLevel level = engine::Log::GetLevel();
    engine::Log::SetLevel(engine::LogLevel::Error);
    std::size_t stages = 0;
    for (auto _ : state) {
        const auto rows = stagetool::MeasureCurve(*tool.table, *tool.solver, 200);
        const auto text = stagetool::FormatCurve(rows, stagetool::BrokenRules(rows));
        stages = rows.size();
        benchmark::DoNotOptimize(text.size());
    }
    engine::Log::SetLevel(level);
    state.SetLabel(std::to_string(stages) + " stages, 200 random runs each");
}
BENCHMARK(BM_CurveShippedTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

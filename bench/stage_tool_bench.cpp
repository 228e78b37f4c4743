// forcerun-stage's solve on the longest shipped stage, the way the command runs it: the tool's
// own start-up, the shipped table through its loader, the solve and the printed report. Also the
// whole lint of the shipped table. Goal for solve: 50 ms or less.

#include "engine/core/Log.h"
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

}  // namespace

BENCHMARK_MAIN();

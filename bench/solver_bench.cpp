// The stage solver on the shipped rules: each shipped stage, and a long made-up stage of many
// gates and item rows (what a designer's tool would ask of it for a big table).

#include "BenchSupport.h"

#include "data/TimeTable.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/solver/StageSolver.h"

#include <benchmark/benchmark.h>

namespace {

using forcerun::StageSolver;
using forcerun::TimeTable;

struct Shipped {
    std::unique_ptr<engine::Application> app = forcerun::bench::StartShippedApp();
    std::optional<StageSolver> solver;
    TimeTable::Table stages;
    Shipped() {
        std::string error;
        solver = StageSolver::FromAssets(&error);
        const auto text = engine::Resources::LoadText("DataTable/TimeTable", &error);
        if (!solver || !text || !TimeTable::ParseTable(*text, "TimeTable", stages, &error))
            engine::Log::Error("solver bench: {}", error);
    }
};

Shipped& Data() {
    static Shipped data;
    return data;
}

void BM_SolveShippedStage(benchmark::State& state) {
    Shipped& data = Data();
    const TimeTable::Data& stage = data.stages.Elements.at(static_cast<std::size_t>(state.range(0)) - 1);
    int level = 0;
    for (auto _ : state) {
        const StageSolver::Result result = data.solver->Solve(stage);
        level = result.best.level;
        benchmark::DoNotOptimize(level);
    }
    state.counters["best_level"] = level;
}
BENCHMARK(BM_SolveShippedStage)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

/// `rows` rows of two items, a gate after every third row, on one long straight.
TimeTable::Data LongStage(int rows) {
    TimeTable::Data stage;
    stage.StageId = 99;
    stage.Courses = {{1, 1.2f * static_cast<float>(rows) + 4.0f}};
    const int forces[] = {3, 4, 5, 6, 1, 2};
    for (int row = 0; row < rows; ++row) {
        const float at = 1.2f * static_cast<float>(row) + 1.5f;
        stage.Objects.push_back({forces[row % 6], 0, 4, at});
        stage.Objects.push_back({forces[(row + 1) % 6], 0, 14, at});
        if (row % 3 == 2)
            stage.Gimmicks.push_back({3 + (row / 3) % 4, 0, at + 0.6f});
    }
    return stage;
}

void BM_SolveLongStage(benchmark::State& state) {
    Shipped& data = Data();
    const TimeTable::Data stage = LongStage(static_cast<int>(state.range(0)));
    std::size_t choices = 0;
    for (auto _ : state) {
        const StageSolver::Result result = data.solver->Solve(stage);
        choices = result.choices.size();
        benchmark::DoNotOptimize(result.best.level);
    }
    state.counters["choices"] = static_cast<double>(choices);
}
BENCHMARK(BM_SolveLongStage)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The designer tool's stage map on the longest shipped stage: the page alone (laid, drawn and
// written as PNG, the solver's answer given), and with the solve the `map` command runs first.

#include "BenchSupport.h"
#include "stage/StageMap.h"
#include "stage/StageTable.h"

#include "data/TimeTable.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/solver/StageSolver.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

namespace {

using forcerun::StageSolver;
using forcerun::TimeTable;
namespace stagetool = forcerun::stagetool;

struct Shipped {
    std::unique_ptr<engine::Application> app = forcerun::bench::StartShippedApp();
    std::optional<StageSolver> solver;
    TimeTable::Table stages;
    const TimeTable::Data* longest = nullptr;
    std::string out = (std::filesystem::temp_directory_path() /
                       ("forcerun-stage-map-bench-" + std::to_string(::getpid()) + ".png"))
                          .string();
    Shipped() {
        std::string error;
        solver = StageSolver::FromAssets(&error);
        const auto text = engine::Resources::LoadText("DataTable/TimeTable", &error);
        if (!solver || !text || !TimeTable::ParseTable(*text, "TimeTable", stages, &error)) {
            engine::Log::Error("stage map bench: {}", error);
            return;
        }
        longest = stagetool::LongestStage(stages);
    }
    ~Shipped() {
        std::error_code ignored;
        std::filesystem::remove(out, ignored);
    }
};

Shipped& Data() {
    static Shipped data;
    return data;
}

void Run(benchmark::State& state, bool solve) {
    Shipped& data = Data();
    if (data.longest == nullptr) {
        state.SkipWithError("no shipped stage");
        return;
    }
    stagetool::StageMapInput input;
    input.record = data.longest;
    input.solved = data.solver->Solve(*data.longest);
    for (auto _ : state) {
        if (solve)
            input.solved = data.solver->Solve(*data.longest);
        std::string error;
        if (!stagetool::WriteStageMap(input, data.out, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // The laid stage goes at the end of a frame, as it would when the tool exits.
        state.PauseTiming();
        data.app->Step();
        state.ResumeTiming();
    }
    state.counters["stage"] = data.longest->StageId;
}

void BM_StageMapPage(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_StageMapPage)->Unit(benchmark::kMillisecond);

void BM_StageMapCommand(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_StageMapCommand)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The whole game drawn at 720 × 1280 on this machine's GL (Mesa's software renderer when there
// is no GPU), offscreen and waited for, every frame of play: from the start tap to the goal
// fight's end, on the shipped data from the boot scene on. Reported: rendered frames per second
// over the stage, the mean and the worst frame, and the frames played. The runner is not
// steered (it runs the middle lane through gates and items to the goal), which draws what a
// played stage draws.

#include "FlowBenchSupport.h"

#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/platform/FrameHosts.h"
#include "game/flow/MainGameScene.h"
#include "game/ui/MainGameUI.h"
#include "game/ui/ReadyUI.h"

#include <benchmark/benchmark.h>


#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace forcerun {
namespace {

using Clock = std::chrono::steady_clock;
using State = MainGameStateManager::State;

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

using bench::FlowState;
using bench::Ready;

void BM_PlayFramesRendered720x1280(benchmark::State& state) {
    std::string error;
    auto host = engine::OffscreenHost::Create(kWidth, kHeight, {}, 1, &error);
    if (!host) {
        state.SkipWithError(("no offscreen context: " + error).c_str());
        return;
    }
    host->SetRenderEveryFrame(true);
    double meanMs = 0.0, worstMs = 0.0, frames = 0.0, seconds = 0.0;
    for (auto _ : state) {
        const bench::DataDir dir("forcerun-play-render-");
        if (dir.path.empty()) {
            state.SkipWithError("no data folder");
            return;
        }
        engine::AppSettings settings = bench::GameSettings(dir.path);
        settings.width = kWidth;
        settings.height = kHeight;
        {
            const auto game = bench::StartGame(settings, host.get());
            engine::Application& app = *game;
            for (int frame = 0; frame < 240 && !(FlowState() == State::Ready && Ready() && Ready()->IsWaitingForTap());
                 ++frame)
                app.Step();
            if (Ready() == nullptr || !Ready()->IsWaitingForTap()) {
                state.SkipWithError("the ready screen never took a tap");
                return;
            }
            Ready()->OnClickedStartButton();
            double total = 0.0, worst = 0.0;
            int count = 0;
            while (FlowState() != State::Finish && FlowState() != State::Result && count < 20000) {
                const auto begin = Clock::now();
                app.Step();
                const double took = std::chrono::duration<double>(Clock::now() - begin).count();
                total += took;
                worst = std::max(worst, took);
                ++count;
            }
            if (count == 0 || count >= 20000) {
                state.SkipWithError("the stage never ended");
                return;
            }
            state.SetIterationTime(total);
            meanMs += total / count * 1e3;
            worstMs = std::max(worstMs, worst * 1e3);
            frames += count;
            seconds += total;
        }
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["fps"] = frames / seconds;
    state.counters["mean_frame_ms"] = meanMs / runs;
    state.counters["worst_frame_ms"] = worstMs;
    state.counters["frames"] = frames / runs;
}
BENCHMARK(BM_PlayFramesRendered720x1280)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace forcerun

BENCHMARK_MAIN();

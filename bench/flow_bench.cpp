// The whole game, headless, from the boot scene on the shipped data: one stage's frames from the
// start tap to the result screen (logic and physics, nothing drawn), and the start-up to the
// ready screen's first frame that takes a tap. Without a bot the runner goes straight on: it
// reaches the goal and fights without steering.

#include "FlowBenchSupport.h"

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/MainGameScene.h"
#include "game/ui/MainGameUI.h"
#include "game/ui/ReadyUI.h"
#include "services/ButtonController.h"
#include "services/FadeManager.h"

#include <benchmark/benchmark.h>


#include <algorithm>
#include <chrono>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace forcerun {
namespace {

using Clock = std::chrono::steady_clock;
using State = MainGameStateManager::State;

using bench::DataDir;
using bench::GameSettings;
using bench::StartGame;

using bench::FlowState;
using bench::Ready;

/// The ready screen waits for its tap and the fade cover no longer swallows touches.
bool IsReadyInteractive() {
    const ReadyUI* ready = Ready();
    const auto* fade = engine::FindFirstObjectOfType<FadeManager>();
    return FlowState() == State::Ready && ready != nullptr && ready->IsWaitingForTap() && fade != nullptr &&
           !fade->IsFading() && fade->Progress() <= 0.0f;
}

bool StepUntilReadyInteractive(engine::Application& app) {
    for (int frame = 0; frame < 120; ++frame) {
        app.Step();
        if (IsReadyInteractive())
            return true;
    }
    return false;
}

void TapStart(engine::Application& app) {
    auto* rect = Ready()->StartButton()->GetSceneObject().GetComponent<engine::RectTransform>();
    const auto corners = rect->GetWorldCorners();
    const engine::Vec2 at{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    engine::Input::InjectFingerDown(0, at);
    app.Step();
    engine::Input::InjectFingerUp(0, at);
    app.Step();
}

// Every frame of a stage, from the first frame of play to the frame the result screen starts:
// the mean, the worst and which frame it was (counted from the first after the tap), and the
// second worst. The last frame is apart too: the camera cuts to the finish view, a win's save is
// written and flushed to disk, and the result screen opens. Its disk wait is the machine's, not
// the game's work, so the worst frame of play leaves it out.
void BM_MainGameStageFrames(benchmark::State& state) {
    double meanMs = 0.0, worstMs = 0.0, secondMs = 0.0, p99Ms = 0.0, frames = 0.0, worstFrame = 0.0;
    double worstPlayMs = 0.0, resultFrameMs = 0.0;
    for (auto _ : state) {
        DataDir dir("forcerun-flow-bench-");
        auto app = StartGame(GameSettings(dir.path));
        if (!StepUntilReadyInteractive(*app)) {
            state.SkipWithError("the ready screen never took a tap");
            return;
        }
        TapStart(*app);
        std::vector<double> times;
        while (FlowState() != State::Result && times.size() < 10000) {
            const auto begin = Clock::now();
            app->Step();
            times.push_back(std::chrono::duration<double>(Clock::now() - begin).count());
        }
        if (FlowState() != State::Result || times.size() < 2) {
            state.SkipWithError("the stage never ended");
            return;
        }
        const double total = std::accumulate(times.begin(), times.end(), 0.0);
        state.SetIterationTime(total);
        meanMs += total / static_cast<double>(times.size()) * 1e3;
        worstPlayMs = std::max(worstPlayMs, *std::max_element(times.begin(), times.end() - 1) * 1e3);
        resultFrameMs = std::max(resultFrameMs, times.back() * 1e3);
        const auto worst = std::max_element(times.begin(), times.end());
        if (*worst * 1e3 > worstMs) {
            worstMs = *worst * 1e3;
            worstFrame = static_cast<double>(worst - times.begin() + 1);
        }
        // The busiest frame after the worst: one-off work (an effect made on first use) stands
        // out as the worst alone.
        std::nth_element(times.begin(), times.end() - 2, times.end());
        secondMs = std::max(secondMs, *(times.end() - 2) * 1e3);
        // The 99th percentile: how the busy stretches of play run, not one frame alone.
        const auto p99 = times.begin() + static_cast<std::ptrdiff_t>(static_cast<double>(times.size() - 1) * 0.99);
        std::nth_element(times.begin(), p99, times.end());
        p99Ms = std::max(p99Ms, *p99 * 1e3);
        frames += static_cast<double>(times.size());
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["mean_frame_ms"] = meanMs / runs;
    state.counters["worst_frame_ms"] = worstMs;
    state.counters["worst_frame"] = worstFrame;
    state.counters["second_worst_ms"] = secondMs;
    state.counters["p99_frame_ms"] = p99Ms;
    state.counters["worst_play_frame_ms"] = worstPlayMs;
    state.counters["result_frame_ms"] = resultFrameMs;
    state.counters["frames"] = frames / runs;
}
BENCHMARK(BM_MainGameStageFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// From creating the application to the end of the first frame in which the start button takes a
// tap: the boot, the save and both tables, the main game's scene, its stage laid and the fade-in.
void BM_StartupToReadyInteractive(benchmark::State& state) {
    double frames = 0.0;
    for (auto _ : state) {
        DataDir dir("forcerun-flow-bench-");
        const auto begin = Clock::now();
        auto app = StartGame(GameSettings(dir.path));
        int count = 0;
        bool ready = false;
        for (; count < 120 && !ready; ++count) {
            app->Step();
            ready = IsReadyInteractive();
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        if (!ready) {
            state.SkipWithError("the ready screen never took a tap");
            return;
        }
        state.SetIterationTime(seconds);
        frames += count;
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartupToReadyInteractive)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace forcerun

BENCHMARK_MAIN();

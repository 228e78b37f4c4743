// The camera's sight check on the shipped game: a whole stage played by the built-in player on
// its worst plan (the one that steers across gates), from the first frame of play to the result
// screen, 720 x 1280. Each frame, after the game's own step, the fader's frame is run once more on
// the placement just made and timed alone, the subjects' boxes measured afresh (with no time
// passing, so no fade moves): the mean, the 99th percentile and the worst over the stage. Then the one-off cost of taking the scenery's spheres afresh, which a
// frame pays when a renderer comes or goes (an item picked up, a model swapped).

#include "FlowBenchSupport.h"

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/camera/CameraController.h"
#include "game/camera/OcclusionFader.h"
#include "game/player/Player.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

namespace forcerun {
namespace {

using Clock = std::chrono::steady_clock;
using State = MainGameStateManager::State;

/// The game at its first frame of play, the bot on its worst plan; nullptr when it never got there.
std::unique_ptr<engine::Application> StartPlaying(const bench::DataDir& dir) {
    auto app = bench::StartGame(bench::GameSettings(dir.path));
    engine::Screen::SetSize(720, 1280);
    AutoPlayer* bot = AutoPlayer::Install(AutoPlayer::Policy::Worst);
    if (bot == nullptr)
        return nullptr;
    for (int frame = 0; frame < 600 && bench::FlowState() != State::Play; ++frame)
        app->Step();
    return bench::FlowState() == State::Play ? std::move(app) : nullptr;
}

engine::Vec3 Eye() {
    return engine::Camera::Main()->GetTransform().Position();
}

void BM_OcclusionCheckPerFrame(benchmark::State& state) {
    double meanUs = 0.0, playMeanUs = 0.0, goalMeanUs = 0.0, worstUs = 0.0, p99Us = 0.0, frames = 0.0;
    for (auto _ : state) {
        bench::DataDir dir("forcerun-camera-bench-");
        auto app = StartPlaying(dir);
        auto* camera = app ? engine::FindFirstObjectOfType<CameraController>() : nullptr;
        OcclusionFader* fader = camera ? camera->GetOcclusionFader() : nullptr;
        if (fader == nullptr) {
            state.SkipWithError("the stage did not start with a camera and its fader");
            return;
        }
        std::vector<double> times;
        double goalTotal = 0.0;
        int goalFrames = 0;
        while (bench::FlowState() != State::Result && times.size() < 10000) {
            app->Step();
            const Player* player = Player::FindInstance();
            const bool atGoal = player != nullptr && player->IsGoal();
            camera->Subjects().Remeasure();  // the subjects' boxes are part of the check's cost
            const auto begin = Clock::now();
            fader->ManagedUpdate(Eye(), camera->Subjects(), 0.0f);
            times.push_back(std::chrono::duration<double>(Clock::now() - begin).count());
            goalTotal += atGoal ? times.back() : 0.0;
            goalFrames += atGoal ? 1 : 0;
        }
        const double total = std::accumulate(times.begin(), times.end(), 0.0);
        state.SetIterationTime(total);
        meanUs += total / static_cast<double>(times.size()) * 1e6;
        playMeanUs += (total - goalTotal) / static_cast<double>(times.size() - static_cast<std::size_t>(goalFrames)) * 1e6;
        goalMeanUs += goalFrames > 0 ? goalTotal / goalFrames * 1e6 : 0.0;
        worstUs = std::max(worstUs, *std::max_element(times.begin(), times.end()) * 1e6);
        const auto p99 = times.begin() + static_cast<std::ptrdiff_t>(static_cast<double>(times.size() - 1) * 0.99);
        std::nth_element(times.begin(), p99, times.end());
        p99Us = std::max(p99Us, *p99 * 1e6);
        frames += static_cast<double>(times.size());
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["mean_us"] = meanUs / runs;
    state.counters["play_mean_us"] = playMeanUs / runs;
    state.counters["goal_mean_us"] = goalMeanUs / runs;
    state.counters["worst_us"] = worstUs;
    state.counters["p99_us"] = p99Us;
    state.counters["frames"] = frames / runs;
}
BENCHMARK(BM_OcclusionCheckPerFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A fresh fader's first frame in the middle of play: every renderer's sphere taken.
void BM_OcclusionSceneryTaken(benchmark::State& state) {
    bench::DataDir dir("forcerun-camera-bench-");
    auto app = StartPlaying(dir);
    auto* camera = app ? engine::FindFirstObjectOfType<CameraController>() : nullptr;
    if (camera == nullptr) {
        state.SkipWithError("the stage did not start");
        return;
    }
    app->Step(600);
    engine::SceneObject* host = engine::SceneObject::Create("Bench Fader");
    for (auto _ : state) {
        auto* fader = host->AddComponent<OcclusionFader>();
        fader->ManagedUpdate(Eye(), camera->Subjects(), 0.0f);
        state.PauseTiming();
        engine::Destroy(*fader);
        app->Step();
        state.ResumeTiming();
    }
    state.counters["renderers"] = static_cast<double>(engine::RenderSystem::Instance().Renderers().size());
}
// Each iteration steps a frame to let the old fader go: a fixed count keeps it inside one stage.
BENCHMARK(BM_OcclusionSceneryTaken)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
}  // namespace forcerun

BENCHMARK_MAIN();

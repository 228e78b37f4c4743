// The breakable wall on the shipped gate: one pane's whole break (10 cells cut, and each made a
// piece with its mesh, collider and body), the same with the physics step that then builds the
// pieces' convex hulls, and the physics frame of 300 live pieces flying and landing.
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/gimmicks/BreakableSurface.h"
#include "game/gimmicks/GimmickWall.h"

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <memory>
#include <vector>

namespace {

using forcerun::BreakableSurface;
using forcerun::GimmickWall;

struct GateWorld {
    std::unique_ptr<engine::Application> app = forcerun::bench::StartShippedApp(1);
    std::shared_ptr<engine::Template> gate = engine::Resources::LoadTemplate("gimmicks/Fire_Dark_Gate");

    /// A gate's wall at `x` along the world's x axis, its panes ready.
    GimmickWall& MakeWall(float x) {
        engine::SceneObject* made =
            engine::Instantiate(*gate, engine::Vec3(x, 0.0f, 0.0f), engine::Quat(1, 0, 0, 0));
        auto* wall = made->GetComponent<GimmickWall>();
        wall->Init();
        return *wall;
    }
    /// Destroys the gates and lets the frame end.
    void Clear(std::vector<GimmickWall*>& walls) {
        for (GimmickWall* wall : walls)
            engine::Destroy(wall->GetSceneObject());
        walls.clear();
        app->Step();
    }
};

// Break of the shipped pane (4.5 x 3.5, 10 points) at the power of a character at full speed.
// `withStep`: the physics step after it is counted too, which builds the ten convex hulls and
// puts the pieces into the world.
void RunPaneBreak(benchmark::State& state, bool withStep) {
    GateWorld world;
    std::vector<GimmickWall*> walls;
    std::size_t pieces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GimmickWall& wall = world.MakeWall(0.0f);
        walls.push_back(&wall);
        BreakableSurface* pane = wall.BreakableSurfaces().front().Get();
        state.ResumeTiming();
        pane->Break(engine::Vec2(0.0f), 20.0f);
        if (withStep)
            world.app->Step();
        state.PauseTiming();
        pieces += wall.BreakableSurfaces().size() - (withStep ? 1 : 2);
        world.Clear(walls);
        state.ResumeTiming();
    }
    state.counters["pieces"] =
        benchmark::Counter(static_cast<double>(pieces), benchmark::Counter::kAvgIterations);
}

void BM_PaneBreak(benchmark::State& state) {
    RunPaneBreak(state, false);
}

void BM_PaneBreakAndNextStep(benchmark::State& state) {
    RunPaneBreak(state, true);
}

// One frame of 300 pieces (the panes of 15 gates side by side, each on its gate's floor). Every
// 120 frames, the pieces' life time, the gates are broken afresh, so the frames measured are those
// of a break's whole life: flying apart, falling, landing and coming to rest.
void BM_FrameWith300Pieces(benchmark::State& state) {
    GateWorld world;
    std::vector<GimmickWall*> walls;
    auto rebuild = [&] {
        world.Clear(walls);
        std::size_t pieces = 0;
        for (int i = 0; pieces < 300; ++i) {
            GimmickWall& wall = world.MakeWall(20.0f * static_cast<float>(i));
            walls.push_back(&wall);
            wall.BreakAll(20.0f);
            pieces += wall.BreakableSurfaces().size() - 2;
        }
        world.app->Step();  // the panes go, the hulls are built
        return pieces;
    };
    std::size_t live = rebuild();
    int frame = 0;
    for (auto _ : state) {
        if (++frame == 120) {
            state.PauseTiming();
            live = rebuild();
            frame = 0;
            state.ResumeTiming();
        }
        world.app->Step();
    }
    state.counters["pieces"] = static_cast<double>(live);
}

}  // namespace

BENCHMARK(BM_PaneBreak)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaneBreakAndNextStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWith300Pieces)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

// Laying a stage's course: 60 pieces from the shipped templates (straights, curves both ways,
// cliffs and the goal), alone and with the background models along it, as stage set-up does
// once per stage.
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "game/camera/BackgroundManager.h"
#include "game/course/CourseCreator.h"
#include "game/player/PlayerParam.h"

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <memory>
#include <vector>

namespace {

using forcerun::CourseCreateData;
using forcerun::CourseCreator;
using PartsType = forcerun::CourseParam::PartsType;

/// The shipped assets with a scene list of one empty scene, so only the course is in the world.
struct ShippedWorld {
    std::unique_ptr<engine::Application> app;

    ShippedWorld() { app = forcerun::bench::StartShippedApp(); }
};

void LayCourse(benchmark::State& state, bool withBackground) {
    ShippedWorld world;
    auto courseParam = engine::Assets::Load<forcerun::CourseParam>("params/CourseParam");
    auto playerParam = engine::Assets::Load<forcerun::PlayerParam>("params/PlayerParam");
    auto backgroundModel = engine::Resources::LoadTemplate("Background");
    const auto pieces = forcerun::bench::SixtyPieces();
    std::size_t models = 0;
    for (auto _ : state) {
        engine::SceneObject* root = engine::SceneObject::Create("Stage");
        auto* creator = engine::SceneObject::Create("Course", root)->AddComponent<CourseCreator>();
        creator->SetCourseParam(courseParam);
        creator->SetPlayerParam(playerParam);
        creator->Init();
        creator->Create(pieces);
        benchmark::DoNotOptimize(creator->GetCourseData()->size());
        if (withBackground) {
            auto* background =
                engine::SceneObject::Create("Background", root)->AddComponent<forcerun::BackgroundManager>();
            background->SetBackgroundModel(backgroundModel);
            background->Create(*creator->GetCourseData());
            models = background->GetSceneObject().ChildCount();
        }
        state.PauseTiming();
        engine::Destroy(*root);
        world.app->Step();
        state.ResumeTiming();
    }
    state.counters["pieces"] = static_cast<double>(pieces.size());
    state.counters["backgroundModels"] = static_cast<double>(models);
}

void BM_LayCourseOf60Pieces(benchmark::State& state) {
    LayCourse(state, false);
}
BENCHMARK(BM_LayCourseOf60Pieces)->Unit(benchmark::kMillisecond);

void BM_LayCourseOf60PiecesWithBackground(benchmark::State& state) {
    LayCourse(state, true);
}
BENCHMARK(BM_LayCourseOf60PiecesWithBackground)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

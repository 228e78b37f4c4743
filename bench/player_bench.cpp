// The player's per-frame work before the goal: the mover and the rotater on a 60-piece course
// while a finger drags, and a grow item's pickup that changes the level and reaches four
// listeners (the items, the player, the boss and the status display each subscribe one).
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "game/course/CourseCreator.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/player/PlayerMover.h"
#include "game/player/PlayerParam.h"
#include "game/player/PlayerRotater.h"
#include "game/player/TouchController.h"

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <memory>
#include <vector>

namespace {

using forcerun::CourseCreateData;
using forcerun::GameDefine::ForceType;
using PartsType = forcerun::CourseParam::PartsType;

/// The shipped assets with a scene list of one empty scene.
struct ShippedWorld {
    std::unique_ptr<engine::Application> app;

    ShippedWorld() { app = forcerun::bench::StartShippedApp(); }
};

// One frame of Move and Rotation, at full speed with a finger held down, over the whole course:
// the distance starts again at 0 when the goal is near, so every piece is walked in turn (the
// walk from the first record grows with the distance, the far end costs most).
void BM_MoverAndRotaterFrame(benchmark::State& state) {
    ShippedWorld world;
    auto* touch = engine::SceneObject::Create("TouchController")->AddComponent<forcerun::TouchController>();
    auto* creator = engine::SceneObject::Create("Course")->AddComponent<forcerun::CourseCreator>();
    creator->SetCourseParam(engine::Assets::Load<forcerun::CourseParam>("params/CourseParam"));
    auto playerParam = engine::Assets::Load<forcerun::PlayerParam>("params/PlayerParam");
    creator->SetPlayerParam(playerParam);
    creator->Init();
    creator->Create(forcerun::bench::SixtyPieces());
    const auto records = creator->GetCourseData();
    float total = 0.0f;
    for (const auto& record : *records)
        total += record.Length();

    engine::SceneObject* player = engine::SceneObject::Create("Player");
    auto* mover = player->AddComponent<forcerun::PlayerMover>();
    auto* rotater = engine::SceneObject::Create("Body", player)->AddComponent<forcerun::PlayerRotater>();
    mover->SetPlayerParam(playerParam);
    mover->SetTouchController(touch);
    mover->SetCourseData(records);
    mover->Init(playerParam->MoveSpeed(), playerParam->MaxSpeedDuration());
    mover->SetCurrSpeed(mover->MaxSpeed());
    engine::Input::InjectFingerDown(0, {270.0f, 300.0f});
    world.app->Step();
    engine::Input::InjectFingerMove(0, {290.0f, 300.0f});
    world.app->Step();  // the finger is held (touching) for every iteration below

    for (auto _ : state) {
        if (mover->TravelDistance() > total - 1.0f)
            mover->SetTravelDistance(0.0f);
        mover->Move();
        rotater->Rotation(mover->CurrPosition(), mover->PrevPosition());
    }
    benchmark::DoNotOptimize(player->GetTransform().Position());
    state.counters["pieces"] = static_cast<double>(records->size());
}
BENCHMARK(BM_MoverAndRotaterFrame);

// A Fire item that takes a Nomal character out of the neutral band (level 1 to 2) and the one
// that brings it back (2 to 1): every iteration changes the level and raises the event to four
// listeners that each keep what they are told, as the real ones do before their own work.
void BM_GrowWithLevelChange(benchmark::State& state) {
    ShippedWorld world;
    const std::vector<int> requireExps = {-2, 3, 9, 16, 24, 33};
    auto* exp = engine::SceneObject::Create("Player")->AddComponent<forcerun::ForceExperiencePoint>();
    struct Listener {
        ForceType type = ForceType::Nomal;
        int level = 0;
        void OnChangedForceLevel(ForceType t, int l) {
            type = t;
            level = l;
        }
    };
    Listener listeners[4];
    for (Listener& listener : listeners)
        exp->OnChangedLevelAction.Add(&listener, &Listener::OnChangedForceLevel);
    exp->Init(requireExps);
    int reports = 0;
    for (auto _ : state) {
        exp->Grow(ForceType::Fire, 3);  // 0 -> 3: Fire, level 2
        exp->Grow(ForceType::Dark, 3);  // 3 -> 0: Nomal, level 1
        reports += listeners[3].level;
    }
    benchmark::DoNotOptimize(reports);
    // Two level changes per iteration.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 2);
    state.counters["per_grow"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 2,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GrowWithLevelChange);

}  // namespace

BENCHMARK_MAIN();

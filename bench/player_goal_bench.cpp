// The shipped character's frame during play, the goal fight's per-frame logic (both sides), and
// the camera's frame while a cross-fade runs.
#include "data/ExpTable.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/boss/Boss.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraParam.h"
#include "game/course/CourseCreator.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/player/Player.h"
#include "game/player/PlayerGoalProduction.h"
#include "game/player/PlayerMover.h"
#include "game/player/TouchController.h"
#include "services/EffectManager.h"

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <memory>
#include <vector>

namespace {

using forcerun::CourseCreateData;
using forcerun::GameDefine::ForceType;
using PartsType = forcerun::CourseParam::PartsType;

/// The shipped assets with a scene list of one empty scene, the experience table loaded, the
/// touch controller and the effect service in place.
struct ShippedWorld {
    std::unique_ptr<engine::Application> app;

    ShippedWorld() {
        app = forcerun::bench::StartShippedApp();
        engine::SceneObject::Create("TouchController")->AddComponent<forcerun::TouchController>();
        auto* table = engine::SceneObject::Create("ExpTable")->AddComponent<forcerun::ExpTable>();
        table->Init();
        table->LoadTable();
        for (int i = 0; i < 10 && !table->IsLoaded(); ++i) {
            table->ManagedUpdate();
            app->Step();
        }
        auto* effects = engine::SceneObject::Create("EffectManager")->AddComponent<forcerun::EffectManager>();
        effects->SetEffectParam(engine::Assets::Load<forcerun::EffectParam>("params/EffectParam"));
    }

    static engine::SceneObject& Make(const char* name) {
        return *engine::Instantiate(*engine::Resources::LoadTemplate(name));
    }

    /// A course of `straights` straights of 40 units and the goal.
    static std::shared_ptr<const forcerun::CourseCreator::CourseDataList> Lay(int straights) {
        auto* creator = engine::SceneObject::Create("Course")->AddComponent<forcerun::CourseCreator>();
        creator->SetCourseParam(engine::Assets::Load<forcerun::CourseParam>("params/CourseParam"));
        creator->SetPlayerParam(engine::Assets::Load<forcerun::PlayerParam>("params/PlayerParam"));
        creator->Init();
        std::vector<CourseCreateData> pieces(static_cast<std::size_t>(straights),
                                             {PartsType::Straight, 40.0f});
        pieces.emplace_back(PartsType::Goal, 1.0f);
        creator->Create(pieces);
        return creator->GetCourseData();
    }
};

// Player.ManagedUpdate while running at full speed along a 20-piece course: mover, the
// animators' speed parameter (unchanged values filtered) and the rotater.
void BM_PlayerManagedUpdatePlay(benchmark::State& state) {
    ShippedWorld world;
    const auto course = ShippedWorld::Lay(20);
    auto* player = ShippedWorld::Make("Player").GetComponent<forcerun::Player>();
    player->Init();
    player->SetCourseData(course);
    forcerun::PlayerMover& mover = *player->Mover();
    for (int i = 0; i < 90; ++i) {  // up to full speed, the run motion started
        player->ManagedUpdate();
        world.app->Step();
    }
    for (auto _ : state) {
        if (mover.TravelDistance() > 700.0f)
            mover.SetTravelDistance(0.0f);
        player->ManagedUpdate();
    }
    benchmark::DoNotOptimize(player->GetTransform().Position());
}
BENCHMARK(BM_PlayerManagedUpdatePlay);

// One frame of the goal fight's logic: the character's production (through Player.ManagedUpdate)
// and the boss's machine, both kicks and their effects included. A fresh pair stands at the goal
// for every fight (set up, and old effects played out, with the timer paused).
void BM_GoalFightFrame(benchmark::State& state) {
    ShippedWorld world;
    const auto course = ShippedWorld::Lay(1);
    forcerun::Player* player = nullptr;
    forcerun::Boss* boss = nullptr;
    int frames = 0;
    int fights = 0;
    auto newFight = [&] {
        if (player != nullptr) {
            engine::Destroy(player->GetSceneObject());
            engine::Destroy(boss->GetSceneObject());
        }
        for (int i = 0; i < 90; ++i)
            world.app->Step();  // destroyed pair gone, the last kicks' effects back in the pool
        player = ShippedWorld::Make("Player").GetComponent<forcerun::Player>();
        boss = ShippedWorld::Make("Boss").GetComponent<forcerun::Boss>();
        player->Init();
        player->SetCourseData(course);
        boss->Init();
        for (int i = 0; i < 3; ++i)
            player->Exp()->Evolution(fights % 2 == 0 ? ForceType::Robot : ForceType::Fire);  // wins
        player->GetTransform().SetPosition(course->back().GetPosition(0.0f));
        player->OnEnterGoal(player->GetSceneObject());
        world.app->Step();
        ++fights;
    };
    newFight();
    for (auto _ : state) {
        player->ManagedUpdate();
        boss->ManagedUpdate();
        ++frames;
        if (player->IsWin() || player->IsLose()) {
            state.PauseTiming();
            newFight();
            state.ResumeTiming();
        }
    }
    state.counters["fights"] = fights;
    state.counters["frames/fight"] = static_cast<double>(frames) / fights;
}
BENCHMARK(BM_GoalFightFrame);

/// The late update is the camera's per-frame work; opened for the benchmark.
class BenchCamera : public forcerun::CameraController {
public:
    void Frame() { OnLateUpdate(); }
};

// The camera's frame while a view and target cross-fade runs (a fade that never ends), the
// target moving every frame.
void BM_CameraCrossFadeFrame(benchmark::State& state) {
    ShippedWorld world;
    engine::SceneObject* rig = engine::SceneObject::Create("Camera Rig");
    engine::SceneObject* node = engine::SceneObject::Create("Main Camera", rig);
    auto* camera = node->AddComponent<engine::Camera>();
    auto* controller = rig->AddComponent<BenchCamera>();
    controller->SetRig(rig, node, camera, nullptr);
    controller->SetCameraParam(engine::Assets::Load<forcerun::CameraParam>("params/CameraPlay"));
    engine::SceneObject* runner = engine::SceneObject::Create("Runner");
    engine::SceneObject* boss = engine::SceneObject::Create("Boss");
    boss->GetTransform().SetPosition({0.0f, 0.0f, 30.0f});
    controller->SetFollowTargetTransform(runner);
    controller->CrossFadeParamAndTarget(engine::Assets::Load<forcerun::CameraParam>("params/CameraGoal"),
                                        boss, 1e9f);
    float z = 0.0f;
    for (auto _ : state) {
        z = z > 100.0f ? 0.0f : z + 0.1f;
        runner->GetTransform().SetPosition({0.0f, 0.0f, z});
        controller->Frame();
    }
    benchmark::DoNotOptimize(node->GetTransform().Position());
    if (!controller->IsCrossFading())
        state.SkipWithError("the cross-fade ended");
}
BENCHMARK(BM_CameraCrossFadeFrame);

}  // namespace

BENCHMARK_MAIN();

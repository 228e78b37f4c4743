// Stage set-up and the stage's frame on the shipped data: StageManager.Init + Create of the longest
// shipped stage (stage 2), whole and split into its steps (lists, course, gates, items,
// background), and the per-frame ManagedUpdate of a laid stage's gates and items. Templates are
// read on the first iteration; the figures are the steady state of a stage laid again in a world
// that has read them, as every stage after the first is.
#include "data/TimeTable.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "game/camera/BackgroundManager.h"
#include "game/camera/StageBackgroundColorChanger.h"
#include "game/camera/StageBackgroundColorParam.h"
#include "game/course/CourseManager.h"
#include "game/gimmicks/GimmickCreator.h"
#include "game/gimmicks/GimmickManager.h"
#include "game/gimmicks/ObjectCreator.h"
#include "game/gimmicks/ObjectManager.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/player/PlayerParam.h"
#include "game/stage/StageManager.h"
#include "services/EffectManager.h"

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <chrono>
#include <memory>

namespace {

using namespace forcerun;
using Clock = std::chrono::steady_clock;

// Each benchmark builds a ShippedWorld, which holds what outlives a stage, and hangs one or more
// StageObjects in it, each a single object tree with its managers wired to their creators and
// parameters. Init must run before any creation, since it fills the lists that the course, gates
// and items are made from. The warm and split runs then call Release, so that each iteration
// starts with no earlier stage in the scene. The cold run and the update run lay one stage and
// leave it to go with its world.
constexpr int kLongestStage = 2;

/// The shipped assets with a scene list of one empty scene, the time table loaded, the effect
/// service and a character's experience for the items to follow.
struct ShippedWorld {
    std::unique_ptr<engine::Application> app;
    // Not owned here: the component belongs to the "Character" object, which stands outside every
    // stage's root. Release therefore leaves it alone, and the next StageObjects can be wired to
    // the same one.
    ForceExperiencePoint* exp = nullptr;
    std::vector<int> req{-2, 3, 9, 16, 24, 33};

    ShippedWorld() {
        app = forcerun::bench::StartShippedApp({}, engine::LogLevel::Error);
        auto* table = engine::SceneObject::Create("TimeTable")->AddComponent<TimeTable>();
        table->Init();
        table->LoadTable();
        // Loading is polled: each turn updates the table and then steps the app, until IsLoaded
        // reports true or ten frames have passed. It has to come before any benchmark calls Init
        // with a stage number.
        for (int frame = 0; frame < 10 && !table->IsLoaded(); ++frame) {
            table->ManagedUpdate();
            app->Step();
        }
        engine::SceneObject::Create("Effects")->AddComponent<EffectManager>()->SetEffectParam(
            engine::Assets::Load<EffectParam>("params/EffectParam"));
        exp = engine::SceneObject::Create("Character")->AddComponent<ForceExperiencePoint>();
        exp->Init(req);
    }
};

/// One stage's objects as the main scene holds them, wired to the shipped parameters.
struct StageObjects {
    // Parent of everything a stage creates here, directly or through a child object, so destroying
    // this one object takes down the managers, creators and background together. The other
    // pointers are plain views into that tree and must not be used after Release.
    engine::SceneObject* root = nullptr;
    StageManager* stage = nullptr;
    CourseManager* course = nullptr;
    GimmickManager* gimmicks = nullptr;
    ObjectManager* items = nullptr;
    BackgroundManager* background = nullptr;

    explicit StageObjects(ForceExperiencePoint* exp) {
        root = engine::SceneObject::Create("Stage");
        stage = root->AddComponent<StageManager>();
        stage->SetPlayerParam(engine::Assets::Load<PlayerParam>("params/PlayerParam"));
        stage->SetStageColorParam(
            engine::Assets::Load<StageBackgroundColorParam>("params/StageBackgroundColorParam"));
        course = root->AddComponent<CourseManager>();
        auto* creator = engine::SceneObject::Create("Course", root)->AddComponent<CourseCreator>();
        creator->SetCourseParam(engine::Assets::Load<CourseParam>("params/CourseParam"));
        creator->SetPlayerParam(engine::Assets::Load<PlayerParam>("params/PlayerParam"));
        course->SetCourseCreator(creator);
        // One parameter object goes to both the manager and its creator, so the two work from the
        // same gate settings. The items below follow the same pattern.
        const auto gimmickParam = engine::Assets::Load<GimmickParam>("params/GimmickParam");
        engine::SceneObject* g = engine::SceneObject::Create("Gimmicks", root);
        gimmicks = g->AddComponent<GimmickManager>();
        auto* gateCreator = g->AddComponent<GimmickCreator>();
        gimmicks->SetGimmickParam(gimmickParam);
        gimmicks->SetGimmickCreator(gateCreator);
        gateCreator->SetGimmickParam(gimmickParam);
        const auto objectParam = engine::Assets::Load<ObjectParam>("params/ObjectParam");
        engine::SceneObject* o = engine::SceneObject::Create("Items", root);
        items = o->AddComponent<ObjectManager>();
        auto* itemCreator = o->AddComponent<ObjectCreator>();
        items->SetObjectParam(objectParam);
        items->SetObjectCreator(itemCreator);
        itemCreator->SetObjectParam(objectParam);
        // Ties the items to the experience component of the world, not of the stage, so it must
        // exist before a StageObjects is built.
        itemCreator->SetLevelSource(exp);
        background = engine::SceneObject::Create("Background", root)->AddComponent<BackgroundManager>();
        background->SetBackgroundModel(engine::Resources::LoadTemplate("Background"));
        auto* colors = root->AddComponent<StageBackgroundColorChanger>();
        // Comes last because it hands over all five parts, and each has to exist and have its
        // parameters by then. Init and Create on the stage are called only after this.
        stage->SetManagers(course, gimmicks, items, background, colors);
    }
};

// Takes a stage down in a fixed order: Dispose runs while the managers still exist, then the root
// is marked for destruction, and the step lets the destroy happen, as it waits for the frame's
// end. Without the step, old stages would still be in the scene when the next one is timed.
void Release(ShippedWorld& world, StageObjects& objects) {
    objects.stage->Dispose();
    engine::Destroy(*objects.root);
    world.app->Step();
}

void BM_StageInitAndCreateOfTheLongestStage(benchmark::State& state) {
    ShippedWorld world;
    std::size_t gates = 0;
    std::size_t items = 0;
    for (auto _ : state) {
        // Wiring a new set of managers is kept out of the measured time; only Init and Create
        // count.
        state.PauseTiming();
        StageObjects objects(world.exp);
        state.ResumeTiming();
        objects.stage->Init(kLongestStage);
        objects.stage->Create();
        state.PauseTiming();
        // Read before Release, because the managers holding these lists go with the root. Each
        // iteration overwrites the counts, so the counters show the last stage laid.
        gates = objects.gimmicks->GimmickDatas().size();
        items = objects.items->ObjectDatas().size();
        Release(world, objects);
        state.ResumeTiming();
    }
    state.counters["gates"] = static_cast<double>(gates);
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_StageInitAndCreateOfTheLongestStage)->Unit(benchmark::kMicrosecond);

// The first stage of a run: the gate and item templates are read from disk inside Create.
void BM_StageInitAndCreateCold(benchmark::State& state) {
    ShippedWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        StageObjects objects(world.exp);
        state.ResumeTiming();
        objects.stage->Init(kLongestStage);
        objects.stage->Create();
    }
}
// A single iteration keeps the run cold, as a second one would find the templates already read.
// Each of the five repetitions calls the function again and so starts from a new ShippedWorld.
BENCHMARK(BM_StageInitAndCreateCold)->Unit(benchmark::kMicrosecond)->Iterations(1)->Repetitions(5);

// The same work step by step, each step timed on its own (microseconds per stage, averaged).
void BM_StageInitAndCreateSplit(benchmark::State& state) {
    ShippedWorld world;
    double lists = 0, course = 0, gates = 0, items = 0, background = 0;
    // Converts a clock interval to fractional microseconds, so short steps are not rounded away:
    // 1500 ns gives 1.5.
    const auto micro = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::micro>(b - a).count();
    };
    for (auto _ : state) {
        state.PauseTiming();
        StageObjects o(world.exp);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        o.stage->Init(kLongestStage);
        const auto t1 = Clock::now();
        // Calls the managers directly in place of the stage's Create, so that a time can be taken
        // between steps. The course must come first, since gates, items and background are all
        // placed from its data.
        o.course->CreateCourse(o.stage->CourseCreateDatas());
        // Fetched before t2, so its cost counts towards the course step.
        const auto courseDatas = o.course->GetCourseData();
        const auto t2 = Clock::now();
        o.gimmicks->Create(o.stage->GimmickCreateDatas(), *courseDatas);
        const auto t3 = Clock::now();
        o.items->Create(o.stage->ObjectCreateDatas(), *courseDatas);
        const auto t4 = Clock::now();
        o.background->Create(*courseDatas);
        const auto t5 = Clock::now();
        // Neighbouring steps share a time point, so the five parts add up to exactly t5 - t0 with
        // no gap between them.
        lists += micro(t0, t1);
        course += micro(t1, t2);
        gates += micro(t2, t3);
        items += micro(t3, t4);
        background += micro(t4, t5);
        state.PauseTiming();
        Release(world, o);
        state.ResumeTiming();
    }
    const auto avg = [&state](double total) {
        // The library divides the total by the iteration count when it reports: 3000 µs summed
        // over 10 iterations shows as 300.
        return benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    };
    state.counters["lists_us"] = avg(lists);
    state.counters["course_us"] = avg(course);
    state.counters["gates_us"] = avg(gates);
    state.counters["items_us"] = avg(items);
    state.counters["background_us"] = avg(background);
}
BENCHMARK(BM_StageInitAndCreateSplit)->Unit(benchmark::kMicrosecond);

// Lays one stage, steps the app once so that a frame has passed over it, then times the stage's
// update alone. The app is not stepped inside the loop, so engine frame work stays out of the
// figure.
void BM_StageManagedUpdateOfALaidStage(benchmark::State& state) {
    ShippedWorld world;
    StageObjects objects(world.exp);
    objects.stage->Init(kLongestStage);
    objects.stage->Create();
    world.app->Step();
    for (auto _ : state)
        objects.stage->ManagedUpdate();
    state.counters["gates"] = static_cast<double>(objects.gimmicks->GimmickDatas().size());
    state.counters["items"] = static_cast<double>(objects.items->ObjectDatas().size());
}
BENCHMARK(BM_StageManagedUpdateOfALaidStage)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();

// Engine core costs: copying a template, one frame over many updating components, lookups.
#include "engine/core/Application.h"
#include "engine/core/Template.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace engine;

// Each update adds m_Speed / 60 to the angle, 0.5 at the default speed of 30. The step is a
// constant, not the measured frame time, so an update costs the same however long a frame takes.
// Only the speed is visited as a field; the angle is running state.
class Spinner : public Component {
public:
    float m_Speed = 30.0f;
    float m_Angle = 0.0f;
    void VisitFields(FieldVisitor& v) override { v("m_Speed", m_Speed); }

protected:
    void OnUpdate() override { m_Angle += m_Speed * (1.0f / 60.0f); }
};

class Pointer : public Component {
public:
    Ref<SceneObject> m_Target;
    Ref<Spinner> m_Spinner;
    void VisitFields(FieldVisitor& v) override {
        v("m_Target", m_Target);
        v("m_Spinner", m_Spinner);
    }
};

// Not derived from Component, so a lookup by Marker has to find a base that the component type
// does not itself provide. Tagged is the one component here that carries it; the fillers never
// match.
struct Marker {
    virtual ~Marker() = default;
};
class Tagged : public Component, public Marker {};
class Filler1 : public Component {};
class Filler2 : public Component {};
class Filler3 : public Component {};

// The application is created but not started. Callers must hold the returned pointer for the whole
// benchmark, since they create their objects in its world.
std::unique_ptr<Application> MakeApp() {
    AppSettings settings;
    settings.headless = true;
    settings.assetsRoot = FORCERUN_BENCH_ASSETS_DIR;
    settings.logLevel = LogLevel::Error;
    return std::make_unique<Application>(settings);
}

void BM_InstantiateTemplate20(benchmark::State& state) {
    auto app = MakeApp();
    auto tmpl = Resources::LoadTemplate("Twenty");
    if (!tmpl) {
        state.SkipWithError("template missing");
        return;
    }
    std::vector<SceneObject*> made;
    // Room for a full batch up front, so that push_back does not reallocate inside the timed part.
    made.reserve(64);
    for (auto _ : state) {
        made.push_back(Instantiate(*tmpl));
        // Clearing in batches keeps the timer pauses to one in 64 copies. After 100 iterations one
        // batch has been cleared and 36 copies are still alive.
        if (made.size() == 64) {  // a stage's worth of pieces, then cleared
            state.PauseTiming();
            for (SceneObject* o : made)
                Destroy(*o);
            app->GetWorld().RunEndOfFramePhase();
            made.clear();
            state.ResumeTiming();
        }
    }
    // Counts objects, not copies: each copy of the template makes 20.
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_InstantiateTemplate20);

void BM_InstantiateAndDestroyTemplate20(benchmark::State& state) {
    auto app = MakeApp();
    auto tmpl = Resources::LoadTemplate("Twenty");
    for (auto _ : state) {
        SceneObject* o = Instantiate(*tmpl);
        Destroy(*o);
        // Runs inside the timing on purpose: the destruction belongs to this figure, unlike in the
        // benchmark above.
        app->GetWorld().RunEndOfFramePhase();
    }
}
BENCHMARK(BM_InstantiateAndDestroyTemplate20);

void BM_FrameOverUpdatingComponents(benchmark::State& state) {
    auto app = MakeApp();
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        SceneObject::Create("S")->AddComponent<Spinner>();
    app->Step(1);  // start them
    for (auto _ : state)
        app->Step(1);
    // One item is one component's update, so 10 frames over 1,000 spinners count as 10,000.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameOverUpdatingComponents)->Arg(1000)->Arg(10000);

void BM_GetComponentOnObject(benchmark::State& state) {
    auto app = MakeApp();
    SceneObject* o = SceneObject::Create("O");
    o->AddComponent<Filler1>();
    o->AddComponent<Filler2>();
    o->AddComponent<Filler3>();
    // Added last, after three components that do not match.
    o->AddComponent<Tagged>();
    for (auto _ : state)
        benchmark::DoNotOptimize(o->GetComponent<Marker>());
}
BENCHMARK(BM_GetComponentOnObject);

void BM_GetComponentInChildren20(benchmark::State& state) {
    auto app = MakeApp();
    SceneObject* root = Instantiate(*Resources::LoadTemplate("Twenty"));
    root->FindByPath("D/D3")->AddComponent<Tagged>();  // the last object in pre-order
    for (auto _ : state)
        benchmark::DoNotOptimize(root->GetComponentInChildren<Marker>());
}
BENCHMARK(BM_GetComponentInChildren20);

void BM_FindFirstObjectOfType(benchmark::State& state) {
    auto app = MakeApp();
    auto tmpl = Resources::LoadTemplate("Twenty");
    for (int i = 0; i < 50; ++i)
        Instantiate(*tmpl);  // 1,000 objects before the one wanted
    SceneObject::Create("Wanted")->AddComponent<Tagged>();
    for (auto _ : state)
        benchmark::DoNotOptimize(FindFirstObjectOfType<Marker>());
}
BENCHMARK(BM_FindFirstObjectOfType);

}  // namespace

ENGINE_REGISTER_COMPONENT(Spinner)
ENGINE_REGISTER_COMPONENT(Pointer)

BENCHMARK_MAIN();

// Rendering costs on this machine's GL: a frame of 2,000 lit boxes in 8 materials at 720 × 1280,
// drawn offscreen and waited for (glFinish), so the time is the whole frame's. Reported: frames per
// second, draw calls, objects drawn. The ungrouped variant gives every box its own material copy,
// which is what grouping by material and mesh saves.
//
// Particles: 20 looping effects of 100 live particles each (2,000 in all), stepped at 60 frames
// per second without drawing (the per-frame cost every run pays, headless too), and drawn as
// billboards in the same offscreen frame (additive, one instanced call per effect).
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace engine;

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr int kBoxes = 2000;
constexpr int kMaterials = 8;

struct BoxScene {
    std::unique_ptr<OffscreenContext> context;
    std::unique_ptr<RenderTarget> target;
    std::unique_ptr<Application> app;
    std::string error;

    explicit BoxScene(bool ownMaterials) {
        context = OffscreenContext::Create(OffscreenApi::Desktop33, &error);
        if (!context)
            return;
        target = std::make_unique<RenderTarget>();
        if (!target->Ensure(kWidth, kHeight)) {
            error = "no render target";
            return;
        }
        Screen::SetSize(kWidth, kHeight);
        AppSettings settings;
        settings.headless = true;
        settings.assetsRoot = FORCERUN_BENCH_ASSETS_DIR;
        settings.logLevel = LogLevel::Error;
        app = std::make_unique<Application>(settings);

        SceneObject* camera = SceneObject::Create("Camera");
        camera->GetTransform().SetPosition({0.0f, 40.0f, -30.0f});
        camera->GetTransform().SetEulerAngles({35.0f, 0.0f, 0.0f});
        camera->AddComponent<Camera>()->SetFarClipPlane(300.0f);
        SceneObject* sun = SceneObject::Create("Sun");
        sun->GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});
        sun->AddComponent<Light>();

        const auto box = primitives::Box();
        const auto shader = Shader::Find("Lit");
        std::vector<std::shared_ptr<Material>> materials;
        for (int i = 0; i < kMaterials; ++i) {
            auto m = std::make_shared<Material>(shader);
            m->SetColor(Rgba32{static_cast<std::uint8_t>(60 + 24 * i),
                               static_cast<std::uint8_t>(200 - 20 * i), 120, 255});
            materials.push_back(m);
        }
        // A 25 × 80 field stretching away from the camera, as a course does; every box in view.
        for (int i = 0; i < kBoxes; ++i) {
            SceneObject* o = SceneObject::Create("Box");
            o->GetTransform().SetPosition(
                {static_cast<float>(i % 25 - 12) * 1.3f, 0.0f, static_cast<float>(i / 25) * 1.3f});
            o->GetTransform().SetEulerAngles({0.0f, static_cast<float>(i * 7 % 90), 0.0f});
            o->AddComponent<MeshFilter>()->SetMesh(box);
            auto* renderer = o->AddComponent<MeshRenderer>();
            renderer->SetSharedMaterial(materials[static_cast<std::size_t>(i % kMaterials)]);
            if (ownMaterials)
                renderer->GetMaterial();
        }
    }
};

// Times whole frames into `framebuffer`, each finished on the GPU; the first one, left out of
// the timing, uploads meshes and shaders.
void TimeFrames(benchmark::State& state, GLuint framebuffer) {
    RenderSystem& renderer = RenderSystem::Instance();
    renderer.RenderFrame(framebuffer, kWidth, kHeight);
    glFinish();
    for (auto _ : state) {
        renderer.RenderFrame(framebuffer, kWidth, kHeight);
        glFinish();
    }
    const RenderStats& stats = renderer.LastFrameStats();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["drawn"] = stats.drawn;
    state.counters["culled"] = stats.culled;
    state.counters["gl_errors"] = gl::ErrorCount();
}

void RenderBoxes(benchmark::State& state, bool ownMaterials) {
    BoxScene scene(ownMaterials);
    if (!scene.app) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    TimeFrames(state, scene.target->Framebuffer());
}

void BM_Render2000LitBoxes8Materials(benchmark::State& state) {
    RenderBoxes(state, false);
}
void BM_Render2000LitBoxesUngrouped(benchmark::State& state) {
    RenderBoxes(state, true);
}

// Each effect emits 50 a second for 2 s lifetimes: 100 alive once warm, spraying a cone upwards
// under gravity.
void AddEffects(int count) {
    for (int i = 0; i < count; ++i) {
        SceneObject* o = SceneObject::Create("Effect");
        o->GetTransform().SetPosition(
            {static_cast<float>(i % 5 - 2) * 4.0f, 0.0f, static_cast<float>(i / 5) * 6.0f});
        o->GetTransform().SetEulerAngles({-90.0f, 0.0f, 0.0f});
        auto* system = o->AddComponent<ParticleSystem>();
        system->SetLooping(true);
        system->SetStartLifetime(2.0f);
        system->SetRateOverTime(50.0f);
        system->SetStartSpeed(3.0f);
        system->SetStartSize(0.4f);
        system->SetGravityModifier(0.3f);
        system->SetSimulationSpace(ParticleSystem::SimulationSpace::World);
        system->SetMaxParticles(100);
    }
    for (int frame = 0; frame < 150; ++frame)  // warm: every pool full
        ParticleSystem::SimulateAll(1.0f / 60.0f);
}

void BM_Simulate2000Particles(benchmark::State& state) {
    AppSettings settings;
    settings.headless = true;
    settings.assetsRoot = FORCERUN_BENCH_ASSETS_DIR;
    settings.logLevel = LogLevel::Error;
    settings.seed = 1;
    Application app(settings);
    AddEffects(20);
    for (auto _ : state)
        ParticleSystem::SimulateAll(1.0f / 60.0f);
    std::size_t live = 0;
    for (ParticleSystem* system : RenderSystem::Instance().ParticleSystems())
        live += system->ParticleCount();
    state.counters["particles"] = static_cast<double>(live);
}

void BM_Render2000Particles(benchmark::State& state) {
    std::string error;
    auto context = OffscreenContext::Create(OffscreenApi::Desktop33, &error);
    RenderTarget target;
    if (!context || !target.Ensure(kWidth, kHeight)) {
        state.SkipWithError(context ? "no render target" : error.c_str());
        return;
    }
    AppSettings settings;
    settings.headless = true;
    settings.assetsRoot = FORCERUN_BENCH_ASSETS_DIR;
    settings.logLevel = LogLevel::Error;
    settings.seed = 1;
    Application app(settings);
    SceneObject* camera = SceneObject::Create("Camera");
    camera->GetTransform().SetPosition({0.0f, 6.0f, -20.0f});
    camera->GetTransform().SetEulerAngles({10.0f, 0.0f, 0.0f});
    camera->AddComponent<Camera>()->SetFarClipPlane(300.0f);
    AddEffects(20);
    TimeFrames(state, target.Framebuffer());
}

BENCHMARK(BM_Render2000LitBoxes8Materials)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_Render2000LitBoxesUngrouped)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_Simulate2000Particles)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_Render2000Particles)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();

// The debug menu: building the game's full menu from the shipped templates (the canvas, every
// entry and the first layout pass that places them), and one frame's value refresh of an open
// menu (every entry asks its getter and finds nothing changed).
#include "data/SaveDataManager.h"
#include "debug_menu/DebugMenu.h"
#include "debug_menu/DebugMenuStartup.h"
#include "debug_menu/DebugOption.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/core/Time.h"
#include "engine/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include "ShippedAssets.h"

#include <memory>

namespace {

/// The shipped assets with a scene list of one empty scene, on a 720 × 1280 screen.
struct ShippedWorld {
    std::unique_ptr<engine::Application> app;

    ShippedWorld() {
        engine::Screen::SetSize(720, 1280);
        engine::AppSettings settings;
        settings.headless = true;
        settings.width = 720;
        settings.height = 1280;
        settings.assetsRoot = forcerun::test::ShippedAssetsWithEmptyScene();
        settings.logLevel = engine::LogLevel::Warning;
        app = std::make_unique<engine::Application>(settings);
        app->Start();
        // The game's long-lived save service, which the stage entry reads.
        engine::SceneObject::Create("SaveDataManager")->AddComponent<forcerun::SaveDataManager>();
    }
    ~ShippedWorld() {
        app.reset();
    }
};

/// The menu with the game's entries built, as its first frame leaves it.
forcerun::DebugOption* BuildMenu() {
    engine::SceneObject* root = forcerun::InstallDebugMenu();
    if (root == nullptr)
        return nullptr;
    auto* option = root->GetComponent<forcerun::DebugOption>();
    option->Build();
    engine::UiSystem::Instance().UpdateCanvases(0.0f, 0.0f);
    return option;
}

void BM_BuildFullMenu(benchmark::State& state) {
    ShippedWorld world;
    // Templates and fonts load once for the whole run; the first build pays for that.
    if (auto* first = BuildMenu()) {
        engine::Destroy(first->GetSceneObject());
        world.app->Step();
    }
    for (auto _ : state) {
        forcerun::DebugOption* option = BuildMenu();
        if (option == nullptr) {
            state.SkipWithError("the debug menu template did not load");
            return;
        }
        benchmark::DoNotOptimize(option);
        state.PauseTiming();
        engine::Destroy(option->GetSceneObject());
        world.app->Step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildFullMenu)->Unit(benchmark::kMicrosecond);

void BM_OpenMenuRefresh(benchmark::State& state) {
    ShippedWorld world;
    forcerun::DebugOption* option = BuildMenu();
    if (option == nullptr) {
        state.SkipWithError("the debug menu template did not load");
        return;
    }
    option->OnClickDebugMenuButton();
    world.app->Step(2);
    forcerun::DebugMenu* menu = forcerun::DebugMenu::Instance();
    for (auto _ : state)
        menu->RefreshValues();
}
BENCHMARK(BM_OpenMenuRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

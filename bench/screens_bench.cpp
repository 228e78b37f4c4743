// The game screens' per-frame logic on the shipped game UI (goal: 10 µs a frame or less): the
// ready screen fading away, the result screen fading in and waiting for its button, and the
// in-play status display following a moving runner through a level-up flash. Then the in-play
// HUD's whole UI frame (layout, refill, batching of the canvas) and its draw calls (goal: 4 or
// fewer).
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiSystem.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/player/Player.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/MainGameUI.h"
#include "game/ui/ReadyUI.h"
#include "game/ui/ResultUI.h"
#include "game/ui/StatusUI.h"
#include "services/AudioManager.h"

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <memory>
#include <vector>

namespace {

using engine::Vec3;
using forcerun::GameDefine::ForceType;

const std::vector<int> kRequireExps = {-2, 3, 8, 14, 21};

/// The shipped game UI with a main camera where the rig puts it and a player to follow.
struct ScreensWorld {
    std::unique_ptr<engine::Application> app = forcerun::bench::StartShippedApp();
    forcerun::MainGameUI* ui = nullptr;
    forcerun::ForceExperiencePoint* exp = nullptr;
    forcerun::Player* player = nullptr;

    ScreensWorld() {
        engine::SceneObject* camera = engine::SceneObject::Create("Main Camera");
        camera->GetTransform().SetPosition(Vec3(0.0f, 5.5f, -8.0f));
        camera->GetTransform().SetEulerAngles(Vec3(24.0f, 0.0f, 0.0f));
        camera->AddComponent<engine::Camera>()->SetMain(true);
        // The result screen's sound service, so its fade-in finds one.
        auto* audio = engine::SceneObject::Create("AudioManager")->AddComponent<forcerun::AudioManager>();
        audio->SetSEParam(engine::Assets::Load<forcerun::SEParam>("params/SEParam"));
        engine::SceneObject* runner = engine::SceneObject::Create("Player");
        exp = runner->AddComponent<forcerun::ForceExperiencePoint>();
        exp->Init(kRequireExps);
        player = runner->AddComponent<forcerun::Player>();
        ui = engine::Instantiate(*engine::Resources::LoadTemplate("ui/MainGameUI"))->GetComponent<forcerun::MainGameUI>();
        ui->Init();
        app->Step();
    }
};

// The in-play HUD's UI frame: the display has moved, so the game UI's canvas lays out and
// batches again. Reports the canvas's draw calls (the ready screen faded out, the result hidden).
// First of the file: the UI's sprite atlas lives as long as the process and keeps the space of
// every earlier world's copies of the pictures, so after a few worlds new copies no longer fit
// and draw from their own textures. The game has one world, and its pictures load once.
void BM_HudCanvasFrame(benchmark::State& state) {
    ScreensWorld world;
    world.ui->GetReadyUI()->CanvasGroup()->SetAlpha(0.0f);
    world.ui->GetGamePlayUI()->CanvasGroup()->SetAlpha(1.0f);
    forcerun::StatusUI* status = world.ui->GetGamePlayUI()->StatusUI();
    world.exp->Grow(ForceType::Fire, 9);
    engine::Transform& runner = world.player->GetTransform();
    engine::Canvas* canvas = world.ui->GetComponent<engine::Canvas>();
    int frame = 0;
    for (auto _ : state) {
        runner.SetPosition(Vec3(static_cast<float>(frame++ % 64) * 0.05f - 1.6f, 0.0f, 0.0f));
        status->ManagedPrevUpdate();
        status->ManagedUpdate();
        engine::UiSystem::Instance().UpdateCanvases(1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(canvas->Vertices().data());
    }
    state.counters["drawCalls"] = static_cast<double>(canvas->DrawCalls().size());
    state.counters["vertices"] = static_cast<double>(canvas->Vertices().size());
}
BENCHMARK(BM_HudCanvasFrame)->Unit(benchmark::kMicrosecond);

// The ready screen's frame while it fades away (a fade long enough never to end).
void BM_ReadyUIFadeFrame(benchmark::State& state) {
    ScreensWorld world;
    forcerun::ReadyUI* ready = world.ui->GetReadyUI();
    auto param = std::make_shared<forcerun::ReadyUIParam>();
    param->SetFadeDuration(1e9f);
    ready->SetParam(param);
    ready->StartUI();
    ready->OnClickedStartButton();
    for (auto _ : state) {
        ready->ManagedUpdate();
        benchmark::DoNotOptimize(ready->CanvasGroup()->Alpha());
    }
}
BENCHMARK(BM_ReadyUIFadeFrame);

// The result screen's frame: fading in (arg 0), then waiting for the next tap with the button
// shown (arg 1).
void BM_ResultUIFrame(benchmark::State& state) {
    ScreensWorld world;
    forcerun::ResultUI* result = world.ui->GetResultUI();
    auto param = std::make_shared<forcerun::ResultUIParam>();
    const bool waiting = state.range(0) == 1;
    param->SetFadeDuration(waiting ? 0.0f : 1e9f);
    param->SetWaitButtonDisplayDuration(0.0f);
    result->SetParam(param);
    result->SetResult(false, 2, 4);  // no confetti to play: the frame's own work only
    result->StartUI();
    result->ManagedUpdate();
    for (auto _ : state) {
        result->ManagedUpdate();
        benchmark::DoNotOptimize(result->IsEnd());
    }
}
BENCHMARK(BM_ResultUIFrame)->Arg(0)->Arg(1);

// The status display's two calls a frame in play while the runner moves sideways and a level-up
// flash runs (restarted before it ends).
void BM_StatusUIFrame(benchmark::State& state) {
    ScreensWorld world;
    forcerun::StatusUI* status = world.ui->GetGamePlayUI()->StatusUI();
    world.exp->Grow(ForceType::Fire, 3);
    engine::Transform& runner = world.player->GetTransform();
    int frame = 0;
    for (auto _ : state) {
        runner.SetPosition(Vec3(static_cast<float>(frame % 64) * 0.05f - 1.6f, 0.0f, 0.0f));
        if (++frame % 30 == 0)
            status->OnChangedPlayerLevel(ForceType::Fire, 2);
        status->ManagedPrevUpdate();
        status->ManagedUpdate();
        benchmark::DoNotOptimize(status->GetTransform().LocalPosition());
    }
}
BENCHMARK(BM_StatusUIFrame);


}  // namespace

BENCHMARK_MAIN();

// The character's model switch on the shipped model set, pooled (every model of every force type
// and level is made once at set-up, and a switch only shows one and hides the others), as a level
// change does it: the change alone, and with every animator restarting "Rebellion". And one frame
// of animation for the whole pool, which runs whether a model shows or not.
#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "game/player/PlayerAnimator.h"
#include "game/player/PlayerModelChanger.h"

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <memory>
#include <vector>

namespace {

using forcerun::PlayerAnimator;
using forcerun::PlayerModelChanger;
using ForceType = forcerun::GameDefine::ForceType;

/// The shipped assets with a scene list of one empty scene, and the shipped model set in it.
struct ModelWorld {
    std::unique_ptr<engine::Application> app;
    PlayerModelChanger* changer = nullptr;
    std::vector<PlayerAnimator*> animators;

    ModelWorld() {
        app = forcerun::bench::StartShippedApp();
        changer = engine::Instantiate(*engine::Resources::LoadTemplate("PlayerModels"))
                      ->GetComponent<PlayerModelChanger>();
        animators = changer->Animatables();
        app->Step();
    }
};

// Each iteration switches to another model: Fire 2 ⇄ Dark 3, so renderers really change.
void BM_ModelChange(benchmark::State& state) {
    ModelWorld world;
    int i = 0;
    for (auto _ : state) {
        const bool even = (i++ & 1) == 0;
        world.changer->Change(even ? ForceType::Fire : ForceType::Dark, even ? 1 : 2);
    }
}
BENCHMARK(BM_ModelChange)->Unit(benchmark::kMicrosecond);

// What a level change costs the player: the switch, then "Rebellion" restarted on every animator.
void BM_ModelChangeWithRebellion(benchmark::State& state) {
    ModelWorld world;
    int i = 0;
    for (auto _ : state) {
        const bool even = (i++ & 1) == 0;
        world.changer->Change(even ? ForceType::Fire : ForceType::Dark, even ? 1 : 2);
        for (PlayerAnimator* animator : world.animators)
            animator->SetForceState(PlayerAnimator::State::Rebellion, 0.1f);
    }
    state.counters["animators"] = static_cast<double>(world.animators.size());
}
BENCHMARK(BM_ModelChangeWithRebellion)->Unit(benchmark::kMicrosecond);

// The price of pooling: every model's animator advances every frame, shown or hidden.
void BM_AnimatePool(benchmark::State& state) {
    ModelWorld world;
    for (PlayerAnimator* animator : world.animators)
        animator->SetState(PlayerAnimator::State::Run, 0.1f);
    for (auto _ : state) {
        for (PlayerAnimator* animator : world.animators)
            animator->Animator()->Advance(1.0f / 60.0f);
    }
}
BENCHMARK(BM_AnimatePool)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

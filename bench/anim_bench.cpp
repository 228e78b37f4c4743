// Animation costs: one frame of the runner models' animators, as the character drives them (every
// model of every force type receives every request, visible or not).
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace engine;

struct Runners {
    std::unique_ptr<Application> app;
    std::vector<Animator*> animators;

    explicit Runners(int count) {
        AppSettings settings;
        settings.assetsRoot = Application::DefaultAssetsRoot();
        app = std::make_unique<Application>(settings);
        auto controller = Assets::Load<AnimatorController>("animations/Runner");
        for (int i = 0; i < count; ++i) {
            SceneObject* model = SceneObject::Create("Runner");
            SceneObject* body = SceneObject::Create("Body", model);
            for (const char* limb : {"Head", "ArmL", "ArmR"})
                SceneObject::Create(limb, body);
            SceneObject::Create("LegL", model);
            SceneObject::Create("LegR", model);
            auto* animator = model->AddComponent<Animator>();
            animator->SetController(controller);
            animator->Play(Animator::StringToHash("Run"));
            animators.push_back(animator);
        }
    }
};

// A frame of running: every animator samples its clip and poses six nodes.
void BM_AnimatorsRunning(benchmark::State& state) {
    Runners runners(static_cast<int>(state.range(0)));
    for (auto _ : state)
        AnimationSystem::Instance().Advance(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorsRunning)->Arg(40)->Arg(200);

// A frame in the middle of a cross-fade: two live states sampled and blended per animator. The
// fade is long enough to last the whole measurement.
void BM_AnimatorsCrossFading(benchmark::State& state) {
    Runners runners(static_cast<int>(state.range(0)));
    for (Animator* animator : runners.animators)
        animator->CrossFadeInFixedTime(Animator::StringToHash("Kick"), 1.0e6f);
    for (auto _ : state)
        AnimationSystem::Instance().Advance(1.0f / 60.0f);
    if (!runners.animators.front()->IsInTransition())
        state.SkipWithError("the fade ended during the measurement");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorsCrossFading)->Arg(40)->Arg(200);

}  // namespace

BENCHMARK_MAIN();

// The presentation services' costs, on the shipped effects headless (no drawing; the particles
// still simulate every frame, as in every run) and on the silent audio device of headless runs.
//
//   PlayEffect/Warm        a request served from the pool (the effect is put back untimed)
//   PlayEffect/FirstCopy   a request that makes the effect from its template (parsed before)
//   PlayEffect/FirstParse  the same, with the template read and parsed on that request
//   Frame/<n>              one headless frame with n effects of all types alive, kept alive by
//                          replaying those that end; Frame/0 is the empty world's frame
//   PlaySE/Source          a sound without a place, on the manager's source
//   PlaySE/Point           a sound at a world point (a temporary object and source)
//   PlaySE/Dropped         a request at its type's limit
//   Mixer/Frame/<n>        one headless frame of an empty world with the run's music looping and n
//                          shipped sounds kept sounding (each type played again once it ended),
//                          on the silent device, which mixes the frame's 1/60 s as it goes: the
//                          manager's slots and ducking, the sources' sync and the mix. /0 is the
//                          same frame with nothing sounding; the difference is the sound's cost.
#include "engine/audio/AudioClip.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "services/AudioManager.h"
#include "services/EffectManager.h"
#include "services/MusicParam.h"

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using forcerun::AudioManager;
using forcerun::Effect;
using forcerun::EffectManager;
using forcerun::EffectParam;
using forcerun::SEParam;
using Type = EffectParam::EffectType;
using Clock = std::chrono::steady_clock;

/// The shipped assets with a scene list of one empty scene.
struct ShippedWorld {
    std::unique_ptr<engine::Application> app;
    EffectManager* effects = nullptr;

    ShippedWorld() {
        app = forcerun::bench::StartShippedApp(1);
        effects = engine::SceneObject::Create("EffectManager")->AddComponent<EffectManager>();
        effects->SetEffectParam(engine::Assets::Load<EffectParam>("params/EffectParam"));
    }
};

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

void PlayEffectWarm(benchmark::State& state) {
    ShippedWorld world;
    engine::SceneObject* parent = &world.effects->GetSceneObject();
    constexpr int kBatch = 64;
    std::vector<Effect*> played(kBatch);
    for (int i = 0; i < kBatch; ++i)
        played[i] = world.effects->PlayEffect(Type::GimmickSuccess, engine::Vec3(0.0f), parent);
    for (Effect* effect : played)
        effect->Dead();
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            played[i] =
                world.effects->PlayEffect(Type::GimmickSuccess, engine::Vec3(1.0f, 0.0f, 2.0f), parent);
        state.SetIterationTime(Seconds(start) / kBatch);
        for (Effect* effect : played)
            effect->Dead();
    }
}
BENCHMARK(PlayEffectWarm)->Name("PlayEffect/Warm")->UseManualTime();

void PlayEffectFirst(benchmark::State& state) {
    const bool parse = state.range(0) != 0;
    ShippedWorld world;
    engine::SceneObject* parent = &world.effects->GetSceneObject();
    const Type types[] = {Type::Result, Type::GimmickSuccess, Type::AttackSmash, Type::RobotItemCollect};
    std::size_t next = 0;
    for (auto _ : state) {
        const Type type = types[next++ % std::size(types)];
        if (parse) {
            // A fresh parameter asset names its templates afresh; the cache forgets the files.
            world.app->GetWorld().Assets().Clear();
            world.effects->SetEffectParam(engine::Assets::Load<EffectParam>("params/EffectParam"));
        }
        const auto start = Clock::now();
        Effect* effect = world.effects->PlayEffect(type, engine::Vec3(0.0f), parent);
        state.SetIterationTime(Seconds(start));
        benchmark::DoNotOptimize(effect);
        world.effects->Clear();
        world.app->Step();  // the destroys happen at the frame's end
    }
}
BENCHMARK(PlayEffectFirst)->Name("PlayEffect/FirstCopy")->Arg(0)->UseManualTime();
BENCHMARK(PlayEffectFirst)->Name("PlayEffect/FirstParse")->Arg(1)->UseManualTime();

void FrameWithEffects(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ShippedWorld world;
    engine::SceneObject* parent = &world.effects->GetSceneObject();
    std::vector<Effect*> alive;
    for (int i = 0; i < count; ++i) {
        const auto type = static_cast<Type>(1 + i % 8);
        const engine::Vec3 at(static_cast<float>(i % 5) * 2.0f, 1.0f, static_cast<float>(i / 5) * 3.0f);
        alive.push_back(world.effects->PlayEffect(type, at, parent));
    }
    world.app->Step(30);  // into their steady mix of ages
    std::size_t particles = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        world.app->Step();
        for (Effect* effect : alive)
            if (!effect->GetSceneObject().ActiveSelf())
                world.effects->PlayEffect(effect->GetEffectType(), effect->GetTransform().Position(), parent);
        for (Effect* effect : alive)
            for (auto* system : effect->GetSceneObject().GetComponentsInChildren<engine::ParticleSystem>())
                particles += system->ParticleCount();
        ++frames;
    }
    state.counters["particles"] =
        frames > 0 ? static_cast<double>(particles) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(FrameWithEffects)->Name("Frame")->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

std::shared_ptr<engine::AudioClip> ShortClip() {
    // 10 ms: one frame frees every slot it took, so the batches below never hit a limit.
    std::vector<std::uint8_t> data(441 * 2, 0);
    return std::make_shared<engine::AudioClip>(44100, 1, 16, std::move(data));
}

void PlaySE(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));  // 0 source, 1 point, 2 dropped
    ShippedWorld world;
    auto* audio = engine::SceneObject::Create("AudioManager")->AddComponent<AudioManager>();
    auto param = std::make_shared<SEParam>();
    const int limit = mode == 2 ? 1 : 64;
    param->SetSoundEffects({SEParam::SEData(), SEParam::SEData(ShortClip(), 1.0f, limit)});
    audio->SetSEParam(param);
    constexpr int kBatch = 32;
    const engine::Vec3 at(1.0f, 0.0f, 5.0f);
    if (mode == 2)
        audio->PlaySE(SEParam::SEType::Rebellion);
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            if (mode == 1)
                audio->PlaySE(SEParam::SEType::Rebellion, at);
            else
                audio->PlaySE(SEParam::SEType::Rebellion);
        }
        state.SetIterationTime(Seconds(start) / kBatch);
        if (mode != 2)
            world.app->Step();  // the sounds end, their slots and objects go
    }
}
BENCHMARK(PlaySE)->Name("PlaySE/Source")->Arg(0)->UseManualTime();
BENCHMARK(PlaySE)->Name("PlaySE/Point")->Arg(1)->UseManualTime();
BENCHMARK(PlaySE)->Name("PlaySE/Dropped")->Arg(2)->UseManualTime();

void MixerFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ShippedWorld world;
    auto* audio = engine::SceneObject::Create("AudioManager")->AddComponent<AudioManager>();
    audio->SetSEParam(engine::Assets::Load<SEParam>("params/SEParam"));
    audio->SetMusicParam(engine::Assets::Load<forcerun::MusicParam>("params/MusicParam"));
    // Ten types of the game's own sounds, one of each at a time (their limits hold the burst).
    const std::vector<SEParam::SEType> burst = {
        SEParam::SEType::Attack,   SEParam::SEType::Break,     SEParam::SEType::PickupGood,
        SEParam::SEType::PickupBad, SEParam::SEType::LevelUp,  SEParam::SEType::LevelDown,
        SEParam::SEType::BossHit,  SEParam::SEType::BossFall,  SEParam::SEType::Button,
        SEParam::SEType::Start};
    if (count > 0)
        audio->PlayMusic(forcerun::MusicParam::MusicType::Play);
    const engine::Vec3 at(1.0f, 0.0f, 5.0f);
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            const SEParam::SEType type = burst[static_cast<std::size_t>(i) % burst.size()];
            if (audio->GetPlayingCount(type) == 0)
                audio->PlaySE(type, i % 2 == 0 ? std::optional<engine::Vec3>() : std::optional<engine::Vec3>(at));
        }
        world.app->Step();
    }
}
BENCHMARK(MixerFrame)->Name("Mixer/Frame")->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

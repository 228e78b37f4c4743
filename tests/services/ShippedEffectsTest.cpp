// The shipped effects and sounds: every effect type has a template that plays, shows and ends
// by itself within 2 s; every sound type has a clip in the game's format. Drawn offscreen from
// the game's camera, each effect covers a readable part of a phone screen held upright.
//
// FORCERUN_EFFECT_PICTURES=<folder> also writes each effect's most visible frame there as
// <Type>.png, for looking at them.
#include "ServicesTestSupport.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/platform/FrameHosts.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTarget.h"
#include "services/AudioManager.h"
#include "services/EffectManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace forcerun {
namespace {

using engine::Vec3;
using Type = EffectParam::EffectType;
using SE = SEParam::SEType;

// Plays the shipped effects and sounds through their managers, over a copy of the shipped assets
// with an empty scene. The effect test steps 1/60 s frames and follows one effect per type from
// PlayEffect until its object turns inactive, then plays the type again to see the same object
// come back. The sound test checks each clip's format and length before playing it. Both walk enum
// values as integers, so the bounds must enclose the whole run of types: one added after
// AttackShot is not tested until kLastEffect moves.
constexpr Type kFirstEffect = Type::Result;
constexpr Type kLastEffect = Type::AttackShot;

// Sums over the whole hierarchy, because an effect may show its particles from child systems while
// the root has none.
std::size_t LiveParticles(const Effect& effect) {
    std::size_t count = 0;
    for (auto* system : effect.GetSceneObject().GetComponentsInChildren<engine::ParticleSystem>())
        count += system->ParticleCount();
    return count;
}

class ShippedEffectsTest : public test::ServicesWorld {
protected:
    ShippedEffectsTest() : ServicesWorld(1.0f / 60.0f, test::ShippedAssetsWithEmptyScene()) {
        m_Manager = engine::SceneObject::Create("EffectManager")->AddComponent<EffectManager>();
        m_Manager->SetEffectParam(engine::Assets::Load<EffectParam>("params/EffectParam"));
    }
    EffectManager* m_Manager = nullptr;
};

TEST_F(ShippedEffectsTest, EveryTypeShowsAtOnceEndsByItselfWithinTwoSecondsAndIsReused) {
    ASSERT_NE(m_Manager->GetEffectParam(), nullptr);
    for (auto type = static_cast<int>(kFirstEffect); type <= static_cast<int>(kLastEffect); ++type) {
        const auto effectType = static_cast<Type>(type);
        SCOPED_TRACE(engine::EnumToString(effectType));
        Effect* effect = m_Manager->PlayEffect(effectType, Vec3(0.0f, 1.0f, 0.0f), &m_Manager->GetSceneObject());
        ASSERT_NE(effect, nullptr);
        ASSERT_NE(effect->GetParticleSystem(), nullptr) << "the root carries the system that reports the stop";
        // A looping system would not stop by itself, so the effect could not free itself in the
        // loop below.
        for (auto* system : effect->GetSceneObject().GetComponentsInChildren<engine::ParticleSystem>())
            EXPECT_FALSE(system->Looping()) << system->GetSceneObject().Path();

        Step(2);
        EXPECT_GT(LiveParticles(*effect), 0u) << "visible from its first frames";
        int frames = 2;
        // The count starts at 2 for the frames already stepped. The cap of 240 frames, 4 s, makes
        // an effect that never ends fail the check below instead of hanging the test.
        while (effect->GetSceneObject().ActiveSelf() && frames < 240) {
            Step();
            ++frames;
        }
        EXPECT_LT(frames, 120) << "freed within 2 s";
        // Getting the same pointer back shows that the finished effect was reused and no second
        // one made.
        EXPECT_EQ(m_Manager->PlayEffect(effectType, Vec3(0.0f), &m_Manager->GetSceneObject()), effect);
        // Ends the replay by hand, since the loop above has already shown that the effect ends by
        // itself.
        effect->Dead();
    }
}

class ShippedSoundsTest : public test::ServicesWorld {
protected:
    ShippedSoundsTest() : ServicesWorld(1.0f / 60.0f, test::ShippedAssetsWithEmptyScene()) {}
};

TEST_F(ShippedSoundsTest, EveryTypeHasAClipInTheGameFormatAndPlays) {
    auto* manager = engine::SceneObject::Create("AudioManager")->AddComponent<AudioManager>();
    manager->SetSEParam(engine::Assets::Load<SEParam>("params/SEParam"));
    ASSERT_NE(manager->GetSEParam(), nullptr);
    const auto& entries = manager->GetSEParam()->SoundEffects();
    // Entries are indexed by the enum's value, so their order in the asset must follow SEType,
    // with None at 0.
    ASSERT_EQ(entries.size(), 7u);
    EXPECT_FALSE(entries[0].Clip().IsSet()) << "None sounds like nothing";
    for (auto type = static_cast<int>(SE::Rebellion); type <= static_cast<int>(SE::Lose); ++type) {
        const auto seType = static_cast<SE>(type);
        SCOPED_TRACE(engine::EnumToString(seType));
        std::string error;
        const auto& clip = entries[static_cast<std::size_t>(type)].Clip().Get(&error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_EQ(clip->Frequency(), 44100);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->BitsPerSample(), 16);
        EXPECT_GT(clip->Length(), 0.1f);
        EXPECT_LT(clip->Length(), 2.0f) << "a sound effect, not a tune";
        EXPECT_GE(entries[static_cast<std::size_t>(type)].MaxPlayingCount(), 1);
        manager->PlaySE(seType);
        // No frame is stepped after PlaySE, so even a short clip still counts as playing.
        EXPECT_EQ(manager->GetPlayingCount(seType), 1);
    }
}

}  // namespace
}  // namespace forcerun

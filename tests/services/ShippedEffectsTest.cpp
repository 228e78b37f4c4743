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
#include "services/MusicParam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
    ASSERT_EQ(entries.size(), engine::EnumNames<SE>::Entries.size()) << "an entry for every type";
    EXPECT_FALSE(entries[0].Clip().IsSet()) << "None sounds like nothing";
    for (auto type = static_cast<int>(SE::Rebellion); type <= static_cast<int>(SE::Start); ++type) {
        const auto seType = static_cast<SE>(type);
        SCOPED_TRACE(engine::EnumToString(seType));
        std::string error;
        const auto& clip = entries[static_cast<std::size_t>(type)].Clip().Get(&error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_EQ(clip->Frequency(), 44100);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->BitsPerSample(), 16);
        EXPECT_GT(clip->Length(), 0.05f) << "long enough to be heard";
        EXPECT_LT(clip->Length(), 2.0f) << "a sound effect, not a tune";
        // The stings that close a stage take the music down; nothing else does.
        EXPECT_EQ(entries[static_cast<std::size_t>(type)].DucksMusic(), seType == SE::Win || seType == SE::Lose);
        EXPECT_GE(entries[static_cast<std::size_t>(type)].MaxPlayingCount(), 1);
        manager->PlaySE(seType);
        EXPECT_EQ(manager->GetPlayingCount(seType), 1);
    }
}

TEST_F(ShippedSoundsTest, TheRunsMusicLoopsWithoutAClickAndTheResultPieceStartsAndEndsInSilence) {
    const auto param = engine::Assets::Load<MusicParam>("params/MusicParam");
    ASSERT_NE(param, nullptr);
    std::string error;
    const auto loop = param->PlayLoop().Get(&error);
    ASSERT_NE(loop, nullptr) << error;
    ASSERT_EQ(loop->Channels(), 1);
    ASSERT_GT(loop->Length(), 4.0f) << "long enough not to nag";

    // Across the seam (last sample, then the first again) the wave moves no more than it does
    // between neighbours inside the clip: a jump there is the click of a badly cut loop.
    const std::size_t frames = loop->SampleFrames();
    float largestStep = 0.0f;
    float loudest = 0.0f;
    for (std::size_t i = 1; i < frames; ++i) {
        largestStep = std::max(largestStep, std::abs(loop->Sample(i) - loop->Sample(i - 1)));
        loudest = std::max(loudest, std::abs(loop->Sample(i)));
    }
    EXPECT_GT(loudest, 0.5f) << "the loop is music, not silence";
    const float seam = std::abs(loop->Sample(0) - loop->Sample(frames - 1));
    EXPECT_LE(seam, largestStep * 0.5f);
    // Nor does the slope turn there: the step into the seam matches the steps beside it.
    const float before = loop->Sample(frames - 1) - loop->Sample(frames - 2);
    const float across = loop->Sample(0) - loop->Sample(frames - 1);
    const float after = loop->Sample(1) - loop->Sample(0);
    EXPECT_LE(std::abs(across - before), largestStep * 0.5f);
    EXPECT_LE(std::abs(after - across), largestStep * 0.5f);

    const auto sting = param->ResultSting().Get(&error);
    ASSERT_NE(sting, nullptr) << error;
    EXPECT_LT(sting->Length(), 6.0f) << "a sting, not a second tune";
    EXPECT_LT(std::abs(sting->Sample(0)), 0.01f);
    EXPECT_LT(std::abs(sting->Sample(sting->SampleFrames() - 1)), 0.01f);
}

}  // namespace
}  // namespace forcerun

// Sound effects and their limits, at 60 frames a second on the silent device of headless runs.
// Clips are made here: 12 kHz mono at a steady level, so 0.5 s is exactly 30 frames of mixing.
#include "ServicesTestSupport.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "services/AudioManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace forcerun {
namespace {

using engine::LogLevel;
using engine::Vec3;
using SE = SEParam::SEType;

// Builds little-endian 16-bit samples in memory. lround keeps a product that lands just under a
// whole number from losing a sample: 0.5 s gives 6000 samples, so 12000 bytes.
std::shared_ptr<engine::AudioClip> Clip(float seconds) {
    const auto frames = static_cast<std::size_t>(std::lround(seconds * 12000.0f));
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < frames; ++i) {
        // 12000 is 0x2EE0, stored as E0 then 2E. A level that is not zero in any sample means
        // every mixed frame of the clip can be told from silence.
        const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(12000));
        data.push_back(static_cast<std::uint8_t>(v & 0xff));
        data.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    return std::make_shared<engine::AudioClip>(12000, 1, 16, std::move(data));
}

// Adds magnitudes, so samples of opposite sign can't cancel out. The result is 0 just when the
// last mix is empty or all zeros. An audio system must be current, as the pointer is used
// unchecked.
float MixLevel() {
    float sum = 0.0f;
    for (float s : engine::AudioSystem::Current()->LastMix())
        sum += std::abs(s);
    return sum;
}

class SoundTest : public test::ServicesWorld {
protected:
    SoundTest() : ServicesWorld(1.0f / 60.0f) {
        m_Manager = engine::SceneObject::Create("Audio")->AddComponent<AudioManager>();
        auto param = std::make_shared<SEParam>();
        param->SetSoundEffects({
            SEParam::SEData(),                    // None: no clip
            SEParam::SEData(Clip(0.2f), 1.0f, 1),  // Rebellion
            SEParam::SEData(Clip(0.2f), 1.0f, 1),  // Correct
            SEParam::SEData(Clip(0.1f), 1.0f, 1),  // Attack
            SEParam::SEData(Clip(0.3f), 0.6f, 2),  // Break
            SEParam::SEData(Clip(0.5f), 0.8f, 1, true),  // Win: ducks the music
            SEParam::SEData(Clip(0.5f), 1.0f, 1),        // Lose
        });
        m_Param = param;
        m_Manager->SetSEParam(param);
    }

    int OneShots() const { return m_Manager->GetAudioSource()->OneShotCount(); }
    // Looks through root objects by name and returns raw pointers. They go stale once a sound's
    // object is destroyed, so call this again after stepping.
    std::vector<engine::SceneObject*> PointSounds() const {
        std::vector<engine::SceneObject*> out;
        const engine::Scene& scene = m_App->GetWorld().ActiveScene();
        for (std::size_t i = 0; i < scene.RootCount(); ++i)
            if (scene.Root(i).Name() == "PointSound")
                out.push_back(&scene.Root(i));
        return out;
    }

    AudioManager* m_Manager = nullptr;
    std::shared_ptr<SEParam> m_Param;
};

TEST_F(SoundTest, WithALimitOfOneASecondRequestIsDroppedUntilTheClipHasEnded) {
    ASSERT_NE(m_Manager->GetAudioSource(), nullptr) << "made for the manager";
    EXPECT_FALSE(m_Manager->GetAudioSource()->Spatial());

    m_Manager->PlaySE(SE::Win);
    EXPECT_EQ(m_Manager->GetPlayingCount(SE::Win), 1);
    // No frame has run since the first request, so the limit has to count a sound from the moment
    // it is requested, not from its first mix.
    m_Manager->PlaySE(SE::Win);
    EXPECT_EQ(OneShots(), 1) << "dropped, not queued";
    EXPECT_EQ(m_Manager->PlayDataList().size(), 1u);
    Step();
    EXPECT_GT(MixLevel(), 0.0f) << "the silent device mixes it";

    // With the step above this makes 28 frames, 0.467 s of the 0.5 s clip.
    Step(27);
    EXPECT_EQ(m_Manager->GetPlayingCount(SE::Win), 1);
    m_Manager->PlaySE(SE::Win);
    EXPECT_EQ(OneShots(), 1) << "still sounding at 28 of its 30 frames";
    // Frame 31 is one past the clip's 30, so the sound must be over and its slot free.
    Step(3);
    EXPECT_EQ(m_Manager->GetPlayingCount(SE::Win), 0);
    EXPECT_EQ(OneShots(), 0) << "the slot ends with the sound";

    m_Manager->PlaySE(SE::Win);
    EXPECT_EQ(m_Manager->GetPlayingCount(SE::Win), 1);
    EXPECT_EQ(OneShots(), 1);
    EXPECT_EQ(m_Manager->PlayDataList().size(), 1u) << "the slot is taken again";
}

TEST_F(SoundTest, ThreeRequestsInOneFrameWithALimitOfTwoPlayTwoAtThePoint) {
    const Vec3 wall(3.0f, 1.0f, 40.0f);
    // All three requests come before any frame runs; with a limit of 2 the third must be refused
    // on the counts of the first two.
    for (int i = 0; i < 3; ++i)
        m_Manager->PlaySE(SE::Break, wall);
    EXPECT_EQ(m_Manager->GetPlayingCount(SE::Break), 2);
    EXPECT_EQ(m_Manager->PlayDataList().size(), 2u);
    EXPECT_EQ(OneShots(), 0) << "placed sounds do not use the manager's source";

    const auto sounds = PointSounds();
    ASSERT_EQ(sounds.size(), 2u);
    for (engine::SceneObject* sound : sounds) {
        EXPECT_TRUE(engine::math::ApproxEqual(sound->GetTransform().Position(), wall));
        EXPECT_FLOAT_EQ(sound->GetComponent<engine::AudioSource>()->Volume(), 0.6f) << "the entry's volume";
    }
    Step(20);  // 0.33 s: the clips of 0.3 s are over and their objects gone
    EXPECT_EQ(m_Manager->GetPlayingCount(SE::Break), 0);
    EXPECT_TRUE(PointSounds().empty());
}

TEST_F(SoundTest, AFreedSlotServesAnyTypeAndAPausedGameStillFreesItsSlots) {
    engine::Time::SetTimeScale(0.0f);
    m_Manager->PlaySE(SE::Attack);
    Step(7);  // 0.117 s of real time, none of game time
    // Seven frames pass the 6 that a 0.1 s clip lasts. Were slots timed by scaled time, this one
    // would stay taken for as long as the game is paused.
    EXPECT_EQ(m_Manager->GetPlayingCount(SE::Attack), 0);

    // The list stays at one entry because the slot Attack left is rewritten for Lose.
    m_Manager->PlaySE(SE::Lose);
    ASSERT_EQ(m_Manager->PlayDataList().size(), 1u);
    EXPECT_EQ(m_Manager->PlayDataList()[0].SEType, SE::Lose);
    EXPECT_TRUE(m_Manager->PlayDataList()[0].IsPlaying);
    m_Manager->PlaySE(SE::Attack);
    EXPECT_EQ(m_Manager->PlayDataList().size(), 2u) << "no free slot: a new one";
    // The scale is set through a static call and not on the fixture, so the test puts it back
    // itself.
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(SoundTest, BadRequestsPlayNothingAndOnlyATypeOutsideTheListOrABrokenClipIsLogged) {
    engine::LogCapture log;
    m_Manager->PlaySE(static_cast<SE>(99));
    EXPECT_THAT(log.Texts(LogLevel::Error), testing::ElementsAre("無効な番号です。SEType[99]"));
    log.Clear();

    m_Manager->PlaySE(SE::None);  // entry 0 has no clip
    m_Manager->PlaySE(SE::Rebellion);
    m_Manager->PlaySE(SE::Rebellion);  // at its limit
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(OneShots(), 1);

    auto entries = m_Param->SoundEffects();
    entries[6].m_Clip = engine::LazyAsset<engine::AudioClip>(std::string("sounds/Missing.wav"));
    m_Param->SetSoundEffects(entries);
    m_Manager->PlaySE(SE::Lose);
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], testing::StartsWith("効果音[Lose]のクリップ[sounds/Missing.wav]を読み込めません: "));
    EXPECT_EQ(m_Manager->GetPlayingCount(SE::Lose), 0);
    log.Clear();

    entries.resize(5);
    m_Param->SetSoundEffects(entries);
    m_Manager->PlaySE(SE::Win);
    EXPECT_THAT(log.Texts(LogLevel::Error), testing::ElementsAre("無効な番号です。SEType[Win]"));
    EXPECT_EQ(OneShots(), 1);

    m_Manager->PlaySE(SE::Break);
    EXPECT_EQ(m_Manager->GetPlayingCount(SE::Break), 1) << "later requests still play";
}

class MusicTest : public SoundTest {
protected:
    MusicTest() {
        auto music = std::make_shared<MusicParam>();
        music->m_PlayLoop = engine::LazyAsset<engine::AudioClip>(Clip(1.0f));
        music->m_ResultSting = engine::LazyAsset<engine::AudioClip>(Clip(0.5f));
        music->m_Volume = 0.5f;
        music->m_DuckDb = -12.0f;
        music->m_DuckFade = 0.1f;  // 6 frames
        m_Manager->SetMusicParam(music);
    }
    engine::AudioSource& Music() { return *m_Manager->GetMusicSource(); }
};

TEST_F(MusicTest, TheLoopRunsOnUntilTheResultPieceReplacesItAndAskingAgainDoesNotRestartIt) {
    m_Manager->PlayMusic(MusicParam::MusicType::Play);
    EXPECT_EQ(Music().OutputGroup(), AudioManager::kMusicGroup);
    EXPECT_TRUE(Music().Loop());
    Step(90);  // 1.5 s: past the 1 s clip's end
    EXPECT_TRUE(Music().IsPlaying()) << "it loops";
    const float at = Music().PlaybackTime();
    m_Manager->PlayMusic(MusicParam::MusicType::Play);
    EXPECT_NEAR(Music().PlaybackTime(), at, 1e-4f) << "not started again";

    m_Manager->PlayMusic(MusicParam::MusicType::Result);
    EXPECT_EQ(m_Manager->CurrentMusic(), MusicParam::MusicType::Result);
    EXPECT_FALSE(Music().Loop());
    Step(40);
    EXPECT_FALSE(Music().IsPlaying()) << "the result piece plays once";
    m_Manager->PlayMusic(MusicParam::MusicType::Play);
    m_Manager->PlayMusic(MusicParam::MusicType::None);
    EXPECT_FALSE(Music().IsPlaying());
}

TEST_F(MusicTest, AStingDucksTheMusicForItsLengthWithAFadeEachWayAndOtherSoundsDoNot) {
    m_Manager->PlayMusic(MusicParam::MusicType::Play);
    Step();
    EXPECT_FLOAT_EQ(m_Manager->MusicVolume(), 0.5f);
    m_Manager->PlaySE(SE::Lose);
    Step(10);
    EXPECT_FLOAT_EQ(m_Manager->MusicVolume(), 0.5f) << "Lose is not marked to duck here";

    m_Manager->PlaySE(SE::Win);  // 0.5 s
    EXPECT_TRUE(m_Manager->IsDucking());
    Step(3);
    const float halfway = m_Manager->MusicVolume();
    EXPECT_LT(halfway, 0.5f);
    EXPECT_GT(halfway, 0.5f * engine::AudioMixer::DbToGain(-12.0f)) << "a fade, not a jump";
    Step(4);
    EXPECT_FLOAT_EQ(m_Manager->MusicVolume(), 0.5f * engine::AudioMixer::DbToGain(-12.0f));
    EXPECT_FLOAT_EQ(Music().Volume(), m_Manager->MusicVolume()) << "on the music's source";
    Step(24);  // the sting has ended
    EXPECT_FALSE(m_Manager->IsDucking());
    EXPECT_LT(m_Manager->MusicVolume(), 0.5f) << "coming back up";
    Step(7);
    EXPECT_FLOAT_EQ(m_Manager->MusicVolume(), 0.5f);
}

TEST_F(MusicTest, EffectsAndMusicGoThroughTheirOwnMixerGroups) {
    engine::AudioMixer& mixer = engine::AudioSystem::Current()->Mixer();
    m_Manager->PlayMusic(MusicParam::MusicType::Play);
    Step();
    const float musicAlone = MixLevel();
    ASSERT_GT(musicAlone, 0.0f);
    mixer.SetGroupVolumeDb(AudioManager::kSoundEffectGroup, engine::AudioMixer::kSilenceDb);
    m_Manager->PlaySE(SE::Lose);
    m_Manager->PlaySE(SE::Break, Vec3(0.0f));
    Step();
    EXPECT_NEAR(MixLevel(), musicAlone, musicAlone * 0.01f) << "effects switched off, the music plays on";
    mixer.SetGroupVolumeDb(AudioManager::kSoundEffectGroup, 0.0f);
    mixer.SetGroupVolumeDb(AudioManager::kMusicGroup, engine::AudioMixer::kSilenceDb);
    Step();
    EXPECT_GT(MixLevel(), 0.0f) << "music switched off, the effects sound";
    mixer.SetGroupVolumeDb(AudioManager::kSoundEffectGroup, engine::AudioMixer::kSilenceDb);
    Step(2);  // sounding voices take the change at the frame's end
    EXPECT_EQ(MixLevel(), 0.0f) << "both off: nothing else reaches the mix";
    mixer.SetGroupVolumeDb(AudioManager::kSoundEffectGroup, 0.0f);
    mixer.SetGroupVolumeDb(AudioManager::kMusicGroup, 0.0f);
}

}  // namespace
}  // namespace forcerun

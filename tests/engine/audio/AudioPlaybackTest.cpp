/*
 * These tests play sounds through a headless application and judge them by what the silent device
 * mixed and by what each source reports. A test sets up sources, steps whole frames of 1/60 s and
 * then reads the mean level of the last mix, so durations are counted in frames and volumes
 * compared as ratios. The fixture starts a quiet scene before each test, and some tests replace it
 * with another. The mixer's decibel arithmetic is tested on its own, without an application.
 */
#include "AudioTestSupport.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace engine::test {
namespace {

// Headless frames are 1/60 s: a clip of n/60 seconds ends in the n-th frame it plays.
constexpr float kFrame = 1.0f / 60.0f;

// The object is created in the running application's scene, so the reference must not be used
// after StartScene has replaced that application.
AudioSource& NewSource(const char* name = "Source") {
    return *SceneObject::Create(name)->AddComponent<AudioSource>();
}

/// Frames stepped until `done()` holds, at most `limit`.
template <class Done>
int FramesUntil(Application& app, Done done, int limit = 600) {
    // The condition is tested before each step, so the result is 0 if it already holds. If it
    // never holds, the result is the limit, and a comparison fails instead of the test hanging.
    int frames = 0;
    while (!done() && frames < limit) {
        app.Step();
        ++frames;
    }
    return frames;
}

using AudioPlaybackTest = AudioScene;

TEST_F(AudioPlaybackTest, HeadlessRunsMixSilentlyEveryFrameAndSaySoOnce) {
    // The fixture has already started an application by now. It is closed before the capture
    // begins, so the log holds only what the next start says and the count of 1 is meaningful.
    m_App.reset();
    LogCapture log;
    StartScene("Quiet");
    AudioSource& source = NewSource();
    for (int i = 0; i < 20; ++i) {
        source.PlayOneShot(ClipOfLength(kFrame));
        m_App->Step();
        // 48000 frames a second, stereo: 800 sample frames for each 1/60 s.
        ASSERT_EQ(Audio().LastMix().size(), 1600u);
        ASSERT_GT(LastMixLevel().Sum(), 0.0f) << "frame " << i << " mixed nothing";
    }
    EXPECT_TRUE(Audio().IsSilent());
    EXPECT_TRUE(Audio().IsAvailable());
    EXPECT_EQ(log.Count(LogLevel::Info, "Audio: headless, no output device; sounds are mixed silently"), 1u);
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
}

TEST_F(AudioPlaybackTest, AMissingOutputDeviceFallsBackToTheSilentOneOnTheSamePath) {
    LogCapture log;
    AudioSystemOptions options;
    options.outputDevice = "forcerun test: no such device";
    {
        // Constructing a second system makes it the current one, and leaving this block hands that
        // role back. The source is created inside the block so that it plays through the fallback.
        AudioSystem fallback(options);
        ASSERT_EQ(AudioSystem::Current(), &fallback);
        EXPECT_TRUE(fallback.IsSilent());
        AudioSource& source = NewSource();
        source.SetClip(ClipOfLength(3 * kFrame));
        source.Play();
        int frames = 0;
        while (source.IsPlaying() && frames < 100) {
            // The fallback's frames are ended by hand because the application is not stepped in
            // this block. A three-frame clip must then end after exactly three calls.
            fallback.EndFrame(kFrame);
            ++frames;
        }
        EXPECT_EQ(frames, 3) << "the fallback mixes with the frames like any silent device";
        EXPECT_EQ(log.Count(LogLevel::Warning, "Audio: no output device; the game runs silent"), 1u);
    }
    // The application's own system is current again and still plays.
    AudioSource& source = NewSource("After");
    source.SetClip(ClipOfLength(2 * kFrame));
    source.Play();
    EXPECT_EQ(FramesUntil(*m_App, [&] { return !source.IsPlaying(); }), 2);
    // The count covers the whole test, so going back to the application's own system must not have
    // warned again.
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
}

TEST_F(AudioPlaybackTest, OneShotsOverlapAndEachEndsAtItsOwnLength) {
    AudioSource& source = NewSource();
    source.PlayOneShot(ClipOfLength(6 * kFrame, 0.25f));
    source.PlayOneShot(ClipOfLength(15 * kFrame, 0.25f));
    EXPECT_FALSE(source.IsPlaying()) << "one-shots are not the source's own clip";
    std::vector<int> counts;
    std::vector<float> levels;
    for (int i = 0; i < 16; ++i) {
        m_App->Step();
        counts.push_back(source.OneShotCount());
        levels.push_back(LastMixLevel().Sum());
    }
    // The counts are taken after each step. The 6-frame sound is gone from the sixth entry on and
    // the 15-frame sound from the fifteenth, leaving five twos, nine ones and two zeros.
    const std::vector<int> expected{2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0};
    EXPECT_EQ(counts, expected);
    EXPECT_GT(levels[2], 0.0f);
    // Entry 2 has both sounds and entry 9 only the longer one. Their levels are equal and steady,
    // so the sum must double.
    EXPECT_NEAR(levels[2], 2.0f * levels[9], 0.01f * levels[2]) << "both sound at once";
    EXPECT_EQ(levels[15], 0.0f);
}

TEST_F(AudioPlaybackTest, AOneShotPlaysOverTheClipAndScalesTheSourceVolume) {
    AudioSource& source = NewSource();
    source.SetClip(ClipOfLength(10 * kFrame, 0.25f));
    source.SetLoop(true);
    source.Play();
    m_App->Step(2);
    const float clipAlone = LastMixLevel().Sum();
    source.SetVolume(0.5f);
    // The one-shot's own 0.5 multiplies the source's 0.5 and gives a quarter. Together with the
    // clip at a half, that is the 0.75 checked below.
    source.PlayOneShot(ClipOfLength(4 * kFrame, 0.25f), 0.5f);
    m_App->Step(2);
    // Clip at half volume, one-shot at a quarter: three quarters of the clip alone.
    EXPECT_NEAR(LastMixLevel().Sum(), 0.75f * clipAlone, 0.01f * clipAlone);
    // Four of the clip's ten frames have been played here. Three more bring it to seven, so the
    // loop does not wrap between the two readings and a plain difference is enough.
    const float before = source.PlaybackTime();
    m_App->Step(3);
    EXPECT_EQ(source.OneShotCount(), 0);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.PlaybackTime(), before + 3 * kFrame, 0.001f) << "the one-shot left the clip alone";
    m_App->Step(20);
    EXPECT_TRUE(source.IsPlaying()) << "a looping clip goes on past its length";

    source.PlayOneShot(ClipOfLength(30 * kFrame));
    // Stop ends the source's own clip and its one-shots together, although IsPlaying reports only
    // the clip.
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.OneShotCount(), 0);
    m_App->Step();
    EXPECT_EQ(LastMixLevel().Sum(), 0.0f);
}

TEST_F(AudioPlaybackTest, VoicesOfEndedOneShotsAreReused) {
    // More one-shots over time than the device has voices: each must still sound.
    AudioSource& source = NewSource();
    auto blip = ClipOfLength(kFrame);
    for (int i = 0; i < 400; ++i) {
        source.PlayOneShot(blip);
        ASSERT_EQ(source.OneShotCount(), 1) << "one-shot " << i;
        // One frame is enough for the clip to end, and the second leaves the source idle before
        // the next round. A voice that was not given back would make a later round fail at the
        // count of 1.
        m_App->Step(2);
        ASSERT_EQ(source.OneShotCount(), 0) << "one-shot " << i;
    }
}

TEST_F(AudioPlaybackTest, AClipAtAPointSoundsFromThereAndItsSourceGoesWhenItEnds) {
    SceneObject* sound = AudioSource::PlayClipAtPoint(ClipOfLength(6 * kFrame), Vec3(4.0f, 0.0f, 0.0f), 0.8f);
    ASSERT_NE(sound, nullptr);
    // The Ref turns false when the object is destroyed. The raw pointers give no such sign, so
    // neither is used after the final step.
    Ref<SceneObject> ref(sound);
    EXPECT_EQ(sound->GetTransform().Position(), Vec3(4.0f, 0.0f, 0.0f));
    auto* source = sound->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->Spatial());
    EXPECT_FLOAT_EQ(source->Volume(), 0.8f);
    EXPECT_TRUE(source->IsPlaying());

    // The clip ends in its 6th frame; the object is destroyed at the end of the next.
    m_App->Step(6);
    EXPECT_TRUE(ref) << "still there in the frame the clip ended";
    EXPECT_FALSE(source->IsPlaying());
    m_App->Step();
    EXPECT_FALSE(ref);
    // Without a clip no object is created, so nothing is left waiting for an end that would not
    // come.
    EXPECT_EQ(AudioSource::PlayClipAtPoint(nullptr, Vec3(0.0f)), nullptr);
}

TEST_F(AudioPlaybackTest, TheListenerFollowsTheMainCameraUnlessAListenerIsPlaced) {
    // The sound is at +x; the camera starts at the origin looking along +z (its right is +x).
    SceneObject& camera = Find("Camera");
    struct Case {
        const char* what;
        float cameraYaw;
        bool listener;  // a listener at (8, 0, 0) looking along +z: the sound is on its left
        bool rightLouder;
    };
    const Case cases[] = {
        {"camera ahead", 0.0f, false, true},
        {"camera turned round", 180.0f, false, false},
        {"listener beyond the sound", 0.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The camera is shared by the three cases, so its yaw is set each time. Without this the
        // listener case would inherit the half turn of the one before it.
        camera.GetTransform().SetEulerAngles(Vec3(0.0f, c.cameraYaw, 0.0f));
        SceneObject* ear = nullptr;
        if (c.listener) {
            ear = SceneObject::Create("Ear");
            ear->GetTransform().SetPosition(Vec3(8.0f, 0.0f, 0.0f));
            ear->AddComponent<AudioListener>();
        }
        ASSERT_NE(AudioSource::PlayClipAtPoint(ClipOfLength(10 * kFrame), Vec3(4.0f, 0.0f, 0.0f)), nullptr);
        m_App->Step(2);
        // The sides are compared by a factor of 4 and not by exact levels, so the test fixes the
        // direction without depending on the panning curve.
        const MixLevel level = LastMixLevel();
        ASSERT_GT(level.Sum(), 0.0f);
        if (c.rightLouder)
            EXPECT_GT(level.right, 4.0f * level.left);
        else
            EXPECT_GT(level.left, 4.0f * level.right);
        // A listener that stays active would go on overriding the camera in any case added after
        // this one.
        if (ear != nullptr)
            ear->SetActive(false);
        // With the two steps above this makes 14 frames, past the 10-frame clip and the removal of
        // its object. The next case then measures only its own sound.
        m_App->Step(12);
    }
}

TEST_F(AudioPlaybackTest, SpatialSoundsFadeWithDistance) {
    auto near = AudioSource::PlayClipAtPoint(ClipOfLength(4 * kFrame), Vec3(0.0f, 0.0f, 2.0f));
    ASSERT_NE(near, nullptr);
    m_App->Step(2);
    const float atTwo = LastMixLevel().Sum();
    // Six frames in all let the four-frame clip end, so the nearer sound adds nothing to the
    // second reading.
    m_App->Step(4);
    AudioSource::PlayClipAtPoint(ClipOfLength(4 * kFrame), Vec3(0.0f, 0.0f, 8.0f));
    m_App->Step(2);
    // Inverse distance beyond the nearest distance of 1.
    EXPECT_NEAR(LastMixLevel().Sum(), atTwo / 4.0f, 0.02f * atTwo);
}

TEST(AudioMixerTest, DecibelsMapToGain) {
    // The gain is 10 to the power dB / 20, so -20 gives 0.1. At -80 and below it is exactly 0 and
    // not the 0.0001 of the formula, and NaN is treated as silence too.
    const std::pair<float, float> cases[] = {{0.0f, 1.0f},    {-6.0f, 0.501f},    {-20.0f, 0.1f},
                                             {6.0f, 1.995f},  {-79.0f, 1.12e-4f}, {-80.0f, 0.0f},
                                             {-120.0f, 0.0f}, {NAN, 0.0f}};
    for (const auto& [db, gain] : cases) {
        EXPECT_NEAR(AudioMixer::DbToGain(db), gain, gain * 0.002f + 1e-7f) << db << " dB";
        // Different levels share the gain 0, for example -80 and -120, so only positive gains can
        // be turned back into the decibels they came from.
        if (gain > 0.0f) {
            EXPECT_NEAR(AudioMixer::GainToDb(gain), db, 0.02f) << db << " dB";
        }
    }
    EXPECT_EQ(AudioMixer::GainToDb(0.0f), -80.0f);

    AudioMixer mixer;
    EXPECT_EQ(mixer.GroupGain("Never set"), 1.0f);
    mixer.SetGroupVolumeDb("SE", -200.0f);
    EXPECT_EQ(mixer.GroupVolumeDb("SE"), -80.0f) << "kept within -80..+20 dB";
    mixer.SetMasterVolumeDb(NAN);
    EXPECT_EQ(mixer.MasterGain(), 0.0f) << "a broken setting mutes";
}

TEST_F(AudioPlaybackTest, MixerGroupsAndTheMasterScaleWhatSounds) {
    AudioSource& se = NewSource("SE source");
    se.SetOutputGroup("SE");
    // The clip lasts 5 frames and the test steps 8, so without looping the later levels would read
    // 0 for the wrong reason.
    se.SetLoop(true);
    se.SetClip(ClipOfLength(5 * kFrame, 0.25f));
    se.Play();
    m_App->Step(2);
    const float full = LastMixLevel().Sum();
    ASSERT_GT(full, 0.0f);

    Audio().Mixer().SetGroupVolumeDb("SE", -6.0f);
    m_App->Step(2);
    EXPECT_NEAR(LastMixLevel().Sum(), 0.501f * full, 0.01f * full);

    // The source is not in this group, so muting it must leave the level alone. What remains is
    // 0.501 for its own group times 0.501 for the master, about 0.251.
    Audio().Mixer().SetGroupVolumeDb("BGM", -80.0f);
    Audio().Mixer().SetMasterVolumeDb(-6.0f);
    m_App->Step(2);
    EXPECT_NEAR(LastMixLevel().Sum(), 0.251f * full, 0.01f * full) << "group and master multiply";

    Audio().Mixer().SetMasterVolumeDb(-80.0f);
    m_App->Step(2);
    // A muted source goes on playing, so silence in the mix must not be taken for the end of a
    // clip.
    EXPECT_TRUE(se.IsPlaying());
    EXPECT_EQ(LastMixLevel().Sum(), 0.0f);
}

TEST_F(AudioPlaybackTest, SoundsRunOnRealTimeAndHoldWhileTheGameIsPaused) {
    AudioSource& source = NewSource();
    source.SetClip(ClipOfLength(6 * kFrame));
    // With a game clock at 0, any progress must come from real time. Three of the six frames play
    // before the pause, ten steps while paused add nothing, and three are left afterwards.
    Time::SetTimeScale(0.0f);
    source.Play();
    m_App->Step(3);
    m_App->SetPaused(true);
    EXPECT_TRUE(source.IsPlaying());
    m_App->Step(10);
    m_App->SetPaused(false);
    EXPECT_EQ(FramesUntil(*m_App, [&] { return !source.IsPlaying(); }), 3)
        << "paused frames do not count; a stopped game clock does not stop sound";
    Time::SetTimeScale(1.0f);
}

TEST_F(AudioPlaybackTest, ASceneSourcePlaysOnEnableWithItsDesignerSettings) {
    StartScene("Jingle");
    auto* jingle = Find("Jingle").GetComponent<AudioSource>();
    ASSERT_NE(jingle, nullptr);
    ASSERT_TRUE(jingle->Clip());
    EXPECT_EQ(jingle->Clip()->ResourcePath(), "sounds/Beep.wav");
    EXPECT_EQ(jingle->OutputGroup(), "SE");
    EXPECT_FLOAT_EQ(jingle->Volume(), 0.5f);
    EXPECT_TRUE(jingle->IsPlaying());
    // No frame has been stepped since the scene started, so all 0.25 * 60 = 15 frames of the clip
    // are still to come.
    EXPECT_EQ(FramesUntil(*m_App, [&] { return !jingle->IsPlaying(); }), 15) << "0.25 s";

    jingle->Play();
    m_App->Step();
    Find("Jingle").SetActive(false);
    EXPECT_FALSE(jingle->IsPlaying()) << "an inactive source is silent";
    // Play on an inactive object has no effect and is not remembered. The playback after
    // reactivation comes from the source's setting to play on enable.
    jingle->Play();
    EXPECT_FALSE(jingle->IsPlaying());
    Find("Jingle").SetActive(true);
    EXPECT_TRUE(jingle->IsPlaying()) << "and plays again on enable";
}

TEST_F(AudioPlaybackTest, AClipOutlivesItsApplicationAndPlaysInTheNext) {
    auto clip = ClipOfLength(2 * kFrame);
    NewSource().PlayOneShot(clip);
    // One of the two frames is played before the application is replaced. The next application
    // must start the clip from its beginning, so two frames are expected there and not one.
    m_App->Step();
    StartScene("Quiet");
    AudioSource& source = NewSource();
    source.PlayOneShot(clip);
    EXPECT_EQ(source.OneShotCount(), 1);
    EXPECT_EQ(FramesUntil(*m_App, [&] { return source.OneShotCount() == 0; }), 2);
}

}  // namespace
}  // namespace engine::test

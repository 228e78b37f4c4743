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

AudioSource& NewSource(const char* name = "Source") {
    return *SceneObject::Create(name)->AddComponent<AudioSource>();
}

/// Frames stepped until `done()` holds, at most `limit`.
template <class Done>
int FramesUntil(Application& app, Done done, int limit = 600) {
    int frames = 0;
    while (!done() && frames < limit) {
        app.Step();
        ++frames;
    }
    return frames;
}

using AudioPlaybackTest = AudioScene;

TEST_F(AudioPlaybackTest, DebugTiming) {
    AudioSource& source = NewSource();
    auto clip = ClipOfLength(6 * kFrame);
    source.SetClip(clip);
    source.Play();
    for (int i = 0; i < 9; ++i) {
        m_App->Step();
        printf("frame %d playing %d t %f mix %f %f size %zu\n", i + 1, source.IsPlaying(),
               double(source.PlaybackTime()), double(LastMixLevel().left), double(LastMixLevel().right),
               Audio().LastMix().size());
    }
}

}  // namespace
}  // namespace engine::test

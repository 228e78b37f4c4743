#pragma once
// WAV files made in the test, and a headless application over the audio test scenes whose
// silent device mixes every frame.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace engine::test {

struct WavLayout {
    int frequency = 8000;
    int channels = 1;
    int bits = 16;
    std::size_t frames = 800;
    /// Every sample's value: -1..1, written as a steady level so mixes are easy to read.
    float level = 0.5f;
    std::uint16_t formatTag = 1;
};

/// A whole WAV file: RIFF header, fmt chunk, data chunk.
std::string MakeWav(const WavLayout& layout);
std::shared_ptr<AudioClip> MakeClip(const WavLayout& layout);
/// A mono 16-bit clip of `seconds` at 12 kHz and a steady `level`.
std::shared_ptr<AudioClip> ClipOfLength(float seconds, float level = 0.5f);

/// Mean absolute level of the last frame's mix, per channel.
struct MixLevel {
    float left = 0.0f;
    float right = 0.0f;
    float Sum() const { return left + right; }
};
MixLevel LastMixLevel();

class AudioScene : public ::testing::Test {
protected:
    void SetUp() override { StartScene("Quiet"); }
    void StartScene(const std::string& scene);
    AudioSystem& Audio() { return *AudioSystem::Current(); }
    SceneObject& Find(const std::string& name);

    std::unique_ptr<Application> m_App;
};

}  // namespace engine::test

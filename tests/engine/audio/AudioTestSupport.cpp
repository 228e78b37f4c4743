/*
 * This code builds WAV files byte by byte, turns them into clips, measures the last mix and starts
 * the application that the audio tests run in. Clips pass through the real WAV reader, so a layout
 * it refuses surfaces as an exception with the reader's reason. The level measurement reads the
 * current AudioSystem and therefore needs a started scene or another live system.
 */
#include "AudioTestSupport.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <cmath>
#include <stdexcept>

namespace engine::test {

namespace {
// Writes the low byte first, as WAV requires, and drops everything above 16 bits.
void PutU16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
}
void PutU32(std::string& out, std::uint32_t v) {
    PutU16(out, v & 0xffff);
    PutU16(out, v >> 16);
}
}  // namespace

std::string MakeWav(const WavLayout& layout) {
    // Bytes in one sample frame across all channels: 2 channels of 16 bits give 2 * 16 / 8 = 4.
    const int block = layout.channels * layout.bits / 8;
    std::string data;
    for (std::size_t i = 0; i < layout.frames * static_cast<std::size_t>(layout.channels); ++i) {
        // WAV stores 8-bit samples unsigned around 128 and 16-bit samples signed around 0. A level
        // of 0.5 becomes 128 + 64 = 192 in the first and 16384 in the second.
        if (layout.bits == 8)
            data.push_back(static_cast<char>(128 + std::lround(layout.level * 127.0f)));
        else
            PutU16(data, static_cast<std::uint16_t>(
                             static_cast<std::int16_t>(std::lround(layout.level * 32767.0f))));
    }
    std::string body = "WAVEfmt ";
    PutU32(body, 16);
    PutU16(body, layout.formatTag);
    PutU16(body, static_cast<std::uint32_t>(layout.channels));
    PutU32(body, static_cast<std::uint32_t>(layout.frequency));
    PutU32(body, static_cast<std::uint32_t>(layout.frequency * block));
    PutU16(body, static_cast<std::uint32_t>(block));
    PutU16(body, static_cast<std::uint32_t>(layout.bits));
    body += "data";
    PutU32(body, static_cast<std::uint32_t>(data.size()));
    body += data;
    std::string file = "RIFF";
    // The size counts from the WAVE tag onwards and leaves out the 8 bytes of the RIFF name and
    // the size itself, so the body has to be complete first.
    PutU32(file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}

std::shared_ptr<AudioClip> MakeClip(const WavLayout& layout) {
    std::string error;
    auto clip = AudioClip::FromWav(MakeWav(layout), &error);
    if (!clip)
        throw std::runtime_error(error);
    return clip;
}

std::shared_ptr<AudioClip> ClipOfLength(float seconds, float level) {
    WavLayout layout;
    layout.frequency = 12000;  // 200 sample frames to each 1/60 s, so frame counts come out whole
    // Rounding matters because a multiple of 1/60 is not exact in a float. Truncation could turn
    // 600 frames into 599 and shift the frame in which a clip ends.
    layout.frames = static_cast<std::size_t>(std::lround(seconds * 12000.0f));
    layout.level = level;
    return MakeClip(layout);
}

MixLevel LastMixLevel() {
    const auto mix = AudioSystem::Current()->LastMix();
    MixLevel level;
    // An empty mix reads as silence, and returning here also avoids dividing by zero frames below.
    if (mix.empty())
        return level;
    // Samples alternate left and right. Taking absolute values keeps positive and negative samples
    // from cancelling out.
    for (std::size_t i = 0; i + 1 < mix.size(); i += 2) {
        level.left += std::abs(mix[i]);
        level.right += std::abs(mix[i + 1]);
    }
    const float frames = static_cast<float>(mix.size() / 2);
    level.left /= frames;
    level.right /= frames;
    return level;
}

void AudioScene::StartScene(const std::string& scene) {
    // The old application is destroyed before the new one is built, so the two never exist at
    // once. Objects and sources from the earlier scene are invalid from here on.
    m_App.reset();
    AppSettings settings;
    settings.headless = true;
    settings.assetsRoot = FORCERUN_TEST_ASSETS_DIR;
    settings.initialScene = scene;
    m_App = std::make_unique<Application>(settings);
    // A failed assertion leaves only this function. A test that calls it from its body carries on
    // after the failure.
    ASSERT_TRUE(m_App->Start());
    ASSERT_NE(AudioSystem::Current(), nullptr);
}

SceneObject& AudioScene::Find(const std::string& name) {
    // Only root objects of the active scene are searched. Throwing on a miss lets callers use the
    // reference without a check.
    if (SceneObject* root = m_App->GetWorld().ActiveScene().FindRoot(name))
        return *root;
    throw std::runtime_error("no object " + name);
}

}  // namespace engine::test

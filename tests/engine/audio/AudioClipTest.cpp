/*
 * These tests check how WAV bytes become an AudioClip and when they are refused. Most of them
 * generate a valid file in memory and then patch, extend or cut it at known byte offsets, so that
 * one property differs from a good file. AudioClip::FromWav answers with a clip or with null and a
 * reason, and the tests look at both sides. The last test goes through Assets instead, to cover
 * loading by path, sharing and the logged errors.
 */
#include "AudioTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine::test {
namespace {

using ::testing::HasSubstr;

TEST(AudioClipTest, LengthMatchesTheSamplesForEveryLayoutAndRate) {
    struct Case {
        int frequency, channels, bits;
        std::size_t frames;
        float seconds;
    };
    // The length is sample frames divided by frequency, and a stereo pair counts as one frame:
    // 4000 frames at 8000 Hz last 0.5 s whatever the channel count. The single frame at 11025 Hz
    // covers the shortest clip.
    const Case cases[] = {
        {8000, 1, 8, 800, 0.1f},      {8000, 2, 8, 4000, 0.5f},    {22050, 1, 16, 22050, 1.0f},
        {44100, 2, 16, 11025, 0.25f}, {48000, 2, 16, 72000, 1.5f}, {11025, 1, 16, 1, 1.0f / 11025.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.frequency << " Hz, " << c.channels << " ch, " << c.bits << " bit");
        auto clip = MakeClip({c.frequency, c.channels, c.bits, c.frames});
        EXPECT_EQ(clip->Frequency(), c.frequency);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->BitsPerSample(), c.bits);
        EXPECT_EQ(clip->SampleFrames(), c.frames);
        EXPECT_FLOAT_EQ(clip->Length(), c.seconds);
    }
}

TEST(AudioClipTest, ReadsAroundOtherChunksAndDropsAPartialFrame) {
    // A metadata chunk of odd size (padded) before fmt, and a data chunk with a stray byte.
    std::string wav = MakeWav({8000, 2, 16, 100});
    // The chunk is a four-byte name, a little-endian size of 3, three bytes and one pad byte that
    // the size does not count. The explicit length of 4 is needed because a plain string literal
    // would end at its first zero byte.
    const std::string list =
        std::string("LIST") + std::string("\x03\0\0\0", 4) + "abc" + std::string(1, '\0');
    // Offset 12 lies just behind the RIFF name, the RIFF size and the WAVE tag, where the first
    // chunk begins.
    wav.insert(12, list);
    const std::size_t dataSize = wav.find("data") + 4;
    // This is the low byte of the data size. 100 stereo 16-bit frames take 400 bytes, or 0x190, so
    // adding 1 gives 0x191 without a carry into the next byte. The 401st byte is pushed below and
    // is too short to make a frame.
    wav[dataSize] = static_cast<char>(static_cast<unsigned char>(wav[dataSize]) + 1);
    wav.push_back('\x7f');
    std::string error;
    auto clip = AudioClip::FromWav(wav, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->SampleFrames(), 100u);

    // The extensible header with a PCM sub-format is plain PCM.
    std::string extensible = MakeWav({44100, 1, 16, 441});
    const std::size_t fmtAt = extensible.find("fmt ");
    // The extension adds 24 bytes to the 16 of a plain fmt chunk, which is why the size is patched
    // to 40 below. The format tag becomes 0xFFFE, stored low byte first, and the real format then
    // comes from the sub-format at offset 8.
    std::string ext(24, '\0');
    ext[0] = 22;  // extension size
    ext[2] = 16;  // valid bits
    ext[8] = 1;   // sub-format: PCM
    extensible[fmtAt + 4] = 40;
    extensible[fmtAt + 8] = static_cast<char>(0xFE);
    extensible[fmtAt + 9] = static_cast<char>(0xFF);
    // The extension goes in after the 8-byte chunk header and the 16 plain bytes, directly before
    // the data chunk. The earlier patches all lie in front of this point, so the insertion does
    // not move them.
    extensible.insert(fmtAt + 8 + 16, ext);
    clip = AudioClip::FromWav(extensible, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_FLOAT_EQ(clip->Length(), 0.01f);
}

TEST(AudioClipTest, BrokenAndUnsupportedFilesAreRefusedWithTheReason) {
    const std::string good = MakeWav({8000, 1, 16, 100});
    // Here the offset points past the chunk's name and size at its first field. The cases below
    // count from it: format tag at 0, channels at 2, rate at 4, block size at 12, bits at 14, and
    // the chunk's own size at -4.
    const std::size_t fmtAt = good.find("fmt ") + 8;
    // Replaces as many bytes as it is given, so the file keeps its length and the other offsets
    // stay valid. The good file itself is not changed.
    auto patched = [&](std::size_t at, std::string bytes) {
        std::string wav = good;
        wav.replace(at, bytes.size(), bytes);
        return wav;
    };
    const std::pair<std::string, const char*> cases[] = {
        {"", "not a WAV file"},
        {"RIFF\x10\0\0\0AVIfLIST", "not a WAV file"},
        {good.substr(0, good.size() - 10), "'data' chunk says 200 bytes but the file ends after 190"},
        {good.substr(0, good.find("data")), "no data chunk"},
        {patched(12, "junk"), "no fmt chunk"},
        {patched(fmtAt, std::string("\x03\0", 2)), "floating-point samples"},
        {patched(fmtAt, std::string("\x02\0", 2)), "compressed (format tag 2)"},
        {patched(fmtAt + 2, std::string("\x06\0", 2)), "6 channels; only mono and stereo"},
        {patched(fmtAt + 14, std::string("\x18\0", 2)), "24-bit samples"},
        {patched(fmtAt + 4, std::string("\0\0\0\0", 4)), "sample rate is 0"},
        {patched(fmtAt + 12, std::string("\x04\0", 2)), "block size 4 does not fit 1 channels of 16 bits"},
        {patched(fmtAt - 4, std::string("\x0c\0\0\0", 4)), "fmt chunk is 12 bytes"},
    };
    for (const auto& [bytes, reason] : cases) {
        std::string error;
        EXPECT_EQ(AudioClip::FromWav(bytes, &error), nullptr) << reason;
        EXPECT_THAT(error, HasSubstr(reason));
    }
}

TEST(AudioClipTest, AFileCutShortAnywhereIsRefusedOrReadNeverOverrun) {
    std::string wav = MakeWav({8000, 2, 16, 20});
    wav.insert(12, std::string("LIST\x05\0\0\0abcde\0", 14));
    // Stops one byte short of the whole file, so each prefix lacks at least the last data byte and
    // must be refused. The cuts fall inside headers, sizes, the padded chunk and the samples.
    for (std::size_t size = 0; size < wav.size(); ++size) {
        std::string error;
        auto clip = AudioClip::FromWav(std::string_view(wav).substr(0, size), &error);
        // The clip and the error must exclude each other: a null clip without a reason fails, and
        // so does a clip that comes with one.
        EXPECT_EQ(clip == nullptr, !error.empty()) << size << " bytes";
        EXPECT_TRUE(clip == nullptr) << size << " bytes: a cut data chunk is an error, not a shorter clip";
    }
}

TEST(AudioClipTest, LoadsByPathOnceAndNamesTheFileOfABadOne) {
    AppSettings settings;
    settings.assetsRoot = FORCERUN_TEST_ASSETS_DIR;
    Application app(settings);
    ASSERT_TRUE(app.Start());

    auto beep = Assets::Load<AudioClip>("sounds/Beep.wav");
    ASSERT_TRUE(beep);
    EXPECT_FLOAT_EQ(beep->Length(), 0.25f);
    EXPECT_EQ(beep->BitsPerSample(), 8);
    // Comparing the pointers shows that a second load of the same path shares the first clip.
    EXPECT_EQ(Assets::Load<AudioClip>("sounds/Beep.wav"), beep);

    LogCapture log;
    EXPECT_EQ(Assets::Load<AudioClip>("sounds/Broken.wav"), nullptr);
    EXPECT_EQ(Assets::Load<AudioClip>("sounds/Float.wav"), nullptr);
    EXPECT_EQ(Assets::Load<AudioClip>("sounds/Missing.wav"), nullptr);
    const auto errors = log.Texts(LogLevel::Error);
    // The assertion ends the test on a wrong count, which keeps the indexing below in range. The
    // errors are expected in the order of the three loads.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_THAT(errors[0], HasSubstr("sounds/Broken.wav': its 'data' chunk says 800 bytes"));
    EXPECT_THAT(errors[1], HasSubstr("sounds/Float.wav': it holds 32-bit floating-point samples"));
    EXPECT_THAT(errors[2], HasSubstr("sounds/Missing.wav"));
}

}  // namespace
}  // namespace engine::test

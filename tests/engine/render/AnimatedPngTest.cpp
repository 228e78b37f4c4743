// The animated PNG writer and the frame capture's choices, read back by tools/apng_info.py: a
// reader on Python's own zlib that shares no code with the writer and checks every CRC.

#include "engine/render/AnimatedPng.h"
#include "engine/render/FrameCapture.h"
#include "engine/core/Time.h"

#include "ApngReader.h"
#include "ChildProcess.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>

namespace engine::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using forcerun::test::ReadText;

// The process id keeps test processes that run side by side out of each other's folders. Whatever
// an earlier process with the same id left there is deleted first, so tests may count the folder's
// entries.
fs::path ScratchFolder(const std::string& name) {
    const auto folder = fs::temp_directory_path() / ("forcerun-apng-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

/// A frame whose every pixel differs from its neighbours and from the other frames', rows from
/// the bottom as GL reads them.
std::vector<Rgba32> Pattern(int width, int height, int seed) {
    // Alpha is seed * 40, so seeds 1 to 3 give 40, 80 and 120. None of them is opaque, so a reader
    // that finds 255 shows that the source alpha did not reach the file.
    std::vector<Rgba32> pixels(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y * width + x)] =
                Rgba32{static_cast<std::uint8_t>(x * 37 + seed * 11), static_cast<std::uint8_t>(y * 53 + seed * 7),
                       static_cast<std::uint8_t>((x ^ y) * 29 + seed), static_cast<std::uint8_t>(seed * 40)};
    return pixels;
}

/// Raw RGBA rows from the top (the reader's dump) against source rows from the bottom; alpha
/// must come out opaque.
void ExpectSamePixels(const std::string& rgba, int width, int height, const std::vector<Rgba32>& source) {
    // Fatal, since the loop below indexes the dump without bounds checks. It leaves only this
    // helper: the calling test goes on after it.
    ASSERT_EQ(rgba.size(), static_cast<std::size_t>(width * height * 4));
    // Mismatches are counted and reported once, instead of one failure for each pixel.
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The rows run in opposite directions: with a height of 5, row 0 of the dump is
            // compared with source row 4, and row 4 with source row 0.
            const Rgba32 want = source[static_cast<std::size_t>((height - 1 - y) * width + x)];
            // Plain char may be signed, in which case a byte of 200 would read as -56 and never
            // equal the colour value, hence the unsigned view.
            const auto* got = reinterpret_cast<const unsigned char*>(rgba.data()) + (y * width + x) * 4;
            if (got[0] != want.r || got[1] != want.g || got[2] != want.b || got[3] != 255)
                ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "pixels that differ from the source";
}

TEST(ApngWriter, FramesDelaysAndPixelsReadBackByAnIndependentDecoder) {
    const fs::path folder = ScratchFolder("frames");
    const fs::path file = folder / "anim.png";
    const int width = 7;  // odd sizes: rows are not multiples of four bytes
    const int height = 5;
    const std::vector<std::vector<Rgba32>> frames = {Pattern(width, height, 1), Pattern(width, height, 2),
                                                     Pattern(width, height, 3)};
    const double step = static_cast<double>(1.0f / 60.0f);  // the float step a frame advances
    const double delays[] = {step, 2.0 * step, 0.5};
    {
        // The writer lives only in this block, so the folder is counted and the file decoded after
        // the writer has been destroyed.
        auto writer = ApngWriter::Create(file, nullptr);
        ASSERT_TRUE(writer);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            std::string error;
            ASSERT_TRUE(writer->AddFrame(width, height, frames[i], delays[i], &error)) << error;
        }
        EXPECT_FALSE(fs::exists(file)) << "the file appears only once it is complete";
        std::string error;
        ASSERT_TRUE(writer->Finish(&error)) << error;
        EXPECT_EQ(writer->FrameCount(), 3);
    }
    // One directory entry means that anim.png is the only thing in the folder. It has to be
    // counted before the loop below adds its frame dumps.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary left";

    // The reader is started again for each frame and asked to dump that one; its summary describes
    // all three frames every time.
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const fs::path dump = folder / ("frame" + std::to_string(n) + ".rgba");
        const Decoded decoded = Decode(file, n, dump);
        // The summary is filled only when the reader succeeded, and the lookups below go through a
        // const reference, which cannot add a missing key. A refused file therefore has to end the
        // test here.
        ASSERT_TRUE(decoded.error.empty()) << decoded.error;
        const auto& s = decoded.summary;
        ASSERT_EQ(s["width"], width);
        ASSERT_EQ(s["height"], height);
        EXPECT_EQ(s["plays"], 0) << "loops for ever";
        ASSERT_EQ(s["frames"].size(), 3u);
        const auto& frame = s["frames"][static_cast<std::size_t>(n)];
        EXPECT_EQ(frame["width"], width);
        EXPECT_EQ(frame["height"], height);
        EXPECT_EQ(frame["x"], 0);
        EXPECT_EQ(frame["blend"], 0) << "each frame replaces the last";
        ExpectSamePixels(ReadText(dump), width, height, frames[static_cast<std::size_t>(n)]);
    }
    const auto summary = Decode(file).summary;
    // The float step 1.0f / 60.0f is not exactly 1/60 once widened to double, yet it has to come
    // out as 1/60 and twice the step as 1/30, not as some long fraction close by.
    EXPECT_EQ(summary["frames"][0]["delay"], nlohmann::json::array({1, 60}));
    EXPECT_EQ(summary["frames"][1]["delay"], nlohmann::json::array({1, 30}));
    EXPECT_EQ(summary["frames"][2]["delay"], nlohmann::json::array({1, 2}));

    // A reader that knows only PNG sees the first frame.
    int w = 0, h = 0, channels = 0;
    // The last argument asks stb_image for four channels whatever the file stores, with rows from
    // the top. That is the layout of the reader's dump, so the same comparison serves both.
    stbi_uc* still = stbi_load(file.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(still, nullptr);
    ExpectSamePixels(std::string(reinterpret_cast<const char*>(still), static_cast<std::size_t>(w * h * 4)), w, h,
                     frames[0]);
    stbi_image_free(still);
    // After a failure the folder stays, with the animation and the dumped frames in it.
    if (!HasFailure())
        fs::remove_all(folder);
}

TEST(ApngWriter, TheDecoderRefusesAFileWithABrokenCrc) {
    // The reader's CRC check is what the writer's CRCs are tried against: it must bite.
    const fs::path folder = ScratchFolder("crc");
    const fs::path file = folder / "anim.png";
    auto writer = ApngWriter::Create(file, nullptr);
    ASSERT_TRUE(writer);
    // Two frames are needed: an animated PNG keeps a first frame that is also the still picture in
    // IDAT, and only later frames go into fdAT chunks, one of which is damaged below.
    ASSERT_TRUE(writer->AddFrame(4, 4, Pattern(4, 4, 1), 0.1, nullptr));
    ASSERT_TRUE(writer->AddFrame(4, 4, Pattern(4, 4, 2), 0.1, nullptr));
    ASSERT_TRUE(writer->Finish(nullptr));
    // The untouched file must be accepted first, otherwise the refusal below could have some other
    // cause than the changed bit.
    ASSERT_TRUE(Decode(file).error.empty()) << Decode(file).error;
    std::string bytes = ReadText(file);
    // Counted from the end, the IEND chunk takes 12 bytes and the CRC of the chunk before it 4, so
    // the byte at size - 20 is the fourth from last of the fdAT data. One flipped bit there leaves
    // all lengths intact, and a CRC-32 detects every single-bit change.
    bytes[bytes.size() - 20] = static_cast<char>(bytes[bytes.size() - 20] ^ 0x01);  // inside the last fdAT
    // The stream is a temporary, closed at the end of the statement, so the damaged bytes are in
    // the file before the reader opens it.
    std::ofstream(file, std::ios::binary) << bytes;
    EXPECT_NE(Decode(file).error.find("wrong CRC"), std::string::npos) << Decode(file).error;
    fs::remove_all(folder);
}

TEST(ApngWriter, BadFramesTargetsAndEmptyFilesFailAndLeaveTheOldFile) {
    const fs::path folder = ScratchFolder("bad");
    const fs::path file = folder / "old.png";
    // This content is the marker for all the cases: a writer that touched its target before a
    // successful Finish would change it.
    std::ofstream(file) << "the old picture";

    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. Each returns the
        // result of its last writer call, which must be false, and leaves that call's message in
        // the string.
        bool (*act)(ApngWriter&, std::string*);
        const char* gist;
    };
    const Case cases[] = {
        {"no frame", [](ApngWriter& w, std::string* e) { return w.Finish(e); }, "no frame to write"},
        {"pixels that do not fill the frame",
         [](ApngWriter& w, std::string* e) { return w.AddFrame(4, 4, Pattern(4, 3, 1), 0.1, e); }, "has 12 of them"},
        {"a frame of another size",
         [](ApngWriter& w, std::string* e) {
             // The && matters: the 4x4 frame has to be accepted and set the animation's size
             // before the 5x4 one can be refused for differing from it.
             return w.AddFrame(4, 4, Pattern(4, 4, 1), 0.1, e) && w.AddFrame(5, 4, Pattern(5, 4, 1), 0.1, e);
         },
         "5x4 pixels in an animation of 4x4"},
        {"finishing after a failed frame",
         [](ApngWriter& w, std::string* e) {
             // This call's own message is dropped through the null pointer, so the text that is
             // checked can only come from Finish, which must remember that a frame failed.
             w.AddFrame(4, 4, Pattern(4, 3, 1), 0.1, nullptr);
             return w.Finish(e);
         },
         "not completed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // A new writer for each case, destroyed at the end of the block. Only then are the old
            // file and the folder looked at, so what the destructor does is covered as well.
            auto writer = ApngWriter::Create(file, nullptr);
            ASSERT_TRUE(writer);
            std::string error;
            EXPECT_FALSE(c.act(*writer, &error));
            EXPECT_NE(error.find(c.gist), std::string::npos) << error;
        }
        EXPECT_EQ(ReadText(file), "the old picture");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary left";
    }

    // Targets that cannot be made or replaced are refused before any frame.
    const std::pair<fs::path, const char*> targets[] = {
        {folder / "missing" / "x.png", "cannot create a file in"},
        {folder, "is not a regular file"},
        {"/dev/null", "is not a regular file"},
        {folder / "", "names no file"},
    };
    // The two folder targets fail for different reasons: `folder` names something that exists but
    // is a directory, while `folder / ""` ends in a separator and so has an empty file name.
    // /dev/null exists too, but is a device.
    for (const auto& [target, gist] : targets) {
        SCOPED_TRACE(target.string());
        std::string error;
        EXPECT_FALSE(ApngWriter::Create(target, &error));
        EXPECT_NE(error.find(gist), std::string::npos) << error;
    }
    fs::remove_all(folder);
}

TEST(ApngWriter, DelaysAreTheNearestFractionThatFits) {
    struct Case {
        double seconds;
        ApngDelay want;
    };
    // The last rows are the edges: zero, negative and NaN all become 0/1, and a delay too long for
    // the 16-bit numerator stops at 65535/1. NaN needs care of its own because every ordered
    // comparison with it is false.
    const Case cases[] = {
        {static_cast<double>(1.0f / 60.0f), {1, 60}},
        {3.0 * static_cast<double>(1.0f / 60.0f), {1, 20}},  // --capture-every 3 at the default step
        {static_cast<double>(1.0f / 30.0f), {1, 30}},
        {0.25, {1, 4}},
        {2.0, {2, 1}},
        {0.0, {0, 1}},
        {-1.0, {0, 1}},
        {std::numeric_limits<double>::quiet_NaN(), {0, 1}},
        {1e9, {65535, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const ApngDelay got = ApngDelayFor(c.seconds);
        EXPECT_EQ(got.numerator, c.want.numerator);
        EXPECT_EQ(got.denominator, c.want.denominator);
    }
    // No small fraction: the nearest the 16-bit fields hold.
    for (const double seconds : {1.0 / 7001.0, 0.0123456789, 123.456789}) {
        SCOPED_TRACE(seconds);
        const ApngDelay got = ApngDelayFor(seconds);
        ASSERT_GT(got.denominator, 0);
        // The tolerance is relative: about 0.025 s for 123.456789 but only about 0.00000003 s for
        // 1/7001. For the long delay the numerator's limit of 65535 keeps the denominator at about
        // 530 or less, so the error cannot be as small there as the denominator's own 16 bits
        // would allow.
        EXPECT_NEAR(static_cast<double>(got.numerator) / got.denominator, seconds, seconds * 2e-4);
    }
}

TEST(FrameCaptureChoices, BoxResampleAveragesBlocksAndKeepsFlatColours) {
    // 4x2 to 2x1: each output pixel is the mean of a 2x2 block.
    const std::vector<Rgba32> src = {{0, 0, 0, 255},   {100, 0, 0, 255}, {10, 10, 10, 255}, {30, 30, 30, 255},
                                     {100, 0, 0, 255}, {0, 0, 0, 255},   {20, 20, 20, 255}, {41, 40, 40, 255}};
    // The left block's red is (0 + 100 + 100 + 0) / 4 = 50. The right block's is (10 + 30 + 20 +
    // 41) / 4 = 25.25, which has to come out as 25.
    const auto halved = BoxResample(4, 2, src, 2, 1);
    ASSERT_EQ(halved.size(), 2u);
    EXPECT_EQ(halved[0], (Rgba32{50, 0, 0, 255}));
    EXPECT_EQ(halved[1], (Rgba32{25, 25, 25, 255}));

    // A flat picture stays exactly its colour at any ratio, down or up.
    const std::vector<Rgba32> flat(540 * 960, Rgba32{12, 200, 77, 255});
    // 540 to 240 is a ratio of 2.25, so output pixels cover fractions of source pixels; 541x961
    // enlarges slightly, and 1x1 averages all 518400 pixels. Weights that did not add up to
    // exactly one after rounding would shift the colour in one of these.
    for (const auto& [w, h] : {std::pair{240, 427}, std::pair{7, 3}, std::pair{541, 961}, std::pair{1, 1}}) {
        SCOPED_TRACE(w);
        const auto out = BoxResample(540, 960, flat, w, h);
        ASSERT_EQ(out.size(), static_cast<std::size_t>(w * h));
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](Rgba32 p) { return p == Rgba32{12, 200, 77, 255}; }));
    }
    // The bottom row stays the bottom row (rows from the bottom in and out).
    std::vector<Rgba32> stripes(8 * 8, Rgba32{0, 0, 0, 255});
    // The first 16 pixels are the two lowest rows of eight. Each output pixel covers 4x4 source
    // pixels, so the lower ones are half white: 127.5, rounded to 128. Index 2 is the left pixel
    // of the upper output row and stays black.
    std::fill(stripes.begin(), stripes.begin() + 16, Rgba32{255, 255, 255, 255});
    const auto quarter = BoxResample(8, 8, stripes, 2, 2);
    EXPECT_EQ(quarter[0], (Rgba32{128, 128, 128, 255}));
    EXPECT_EQ(quarter[2], (Rgba32{0, 0, 0, 255}));

    // An output without width and a source of the wrong length both give an empty result: 4x3
    // would need 12 pixels where src has 8.
    EXPECT_TRUE(BoxResample(4, 2, src, 0, 1).empty());
    EXPECT_TRUE(BoxResample(4, 3, src, 2, 1).empty()) << "pixels that do not fill the source";
}

TEST(FrameCaptureChoices, TheSpanAndEveryKthFrameAreDue) {
    const fs::path folder = ScratchFolder("due");
    struct Case {
        CaptureSettings settings;
        std::vector<int> due;  // of frames 1 to 12
        int last;
    };
    // The numbers after the file are the first frame, the length of the span (-1 for no end), the
    // step between kept frames and the width. In the second case the span is 3 + 6 - 1 = 8, so
    // LastFrame is 8 although 7 is the last frame kept. The step counts from the first frame: 2
    // with a step of 4 gives 2, 6 and 10.
    const Case cases[] = {
        {{folder / "a.png", 1, -1, 1, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, -1},
        {{folder / "b.png", 3, 6, 2, 0}, {3, 5, 7}, 8},
        {{folder / "c.png", 10, 1, 5, 0}, {10}, 10},
        {{folder / "d.png", 2, -1, 4, 0}, {2, 6, 10}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.file.string());
        auto capture = FrameCapture::Open(c.settings, nullptr);
        ASSERT_TRUE(capture);
        std::vector<int> due;
        // Frames are only asked about here and never taken, which is why Finish has nothing to
        // write further down.
        for (int frame = 1; frame <= 12; ++frame)
            if (capture->IsDueAt(frame))
                due.push_back(frame);
        EXPECT_EQ(due, c.due);
        EXPECT_EQ(capture->LastFrame(), c.last);
        EXPECT_FALSE(capture->IsDueAt(0));
        // Nothing was taken: finishing fails, and no file appears.
        EXPECT_FALSE(capture->Finish());
        EXPECT_EQ(capture->GetState(), FrameCapture::State::Failed);
        // The same frame was due in the loop above, so the answer changed because of the state and
        // not because of the number.
        EXPECT_FALSE(capture->IsDueAt(c.due.front())) << "a finished capture takes nothing more";
        EXPECT_FALSE(fs::exists(c.settings.file));
    }
    fs::remove_all(folder);
}

TEST(FrameCaptureChoices, FramesShareTheFirstFramesScaledSizeAndTheSpansEndWritesTheFile) {
    const fs::path folder = ScratchFolder("take");
    struct Case {
        const char* what;
        int width;  // --capture-width
        std::vector<std::pair<int, int>> frames;  // sizes drawn, one a frame
        int wantWidth, wantHeight;
    };
    // With 100x200 drawn and a width of 40, the height follows as 200 * 40 / 100 = 80. The 50x60
    // frame of the second case does not change that, because the first frame fixed the size. A
    // width of 0 means no scaling.
    const Case cases[] = {
        {"scaled, keeping the aspect", 40, {{100, 200}, {100, 200}}, 40, 80},
        {"a window resized mid-capture keeps the canvas", 40, {{100, 200}, {50, 60}}, 40, 80},
        {"never enlarged", 500, {{100, 200}, {100, 200}}, 100, 200},
        {"as drawn", 0, {{30, 20}, {30, 20}}, 30, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = folder / "take.png";
        // Without this, a capture that wrote nothing could pass on the file of the case before.
        fs::remove(file);
        // The frame clock is shared by the whole process. IsDue() takes no frame number, so the
        // count has to start again for each case to make the loop below frames 1 to 4.
        Time::Reset();
        // Frames 1 to 4, every other one kept: 1 and 3, and the span ends at 4.
        auto capture = FrameCapture::Open({file, 1, 4, 2, c.width}, nullptr);
        ASSERT_TRUE(capture);
        std::size_t next = 0;
        for (int frame = 1; frame <= 4; ++frame) {
            // Has to come before IsDue, which asks about the frame that has just begun.
            Time::BeginFrame(0.02f);
            if (capture->IsDue()) {
                // `next` moves on only for kept frames, so the first size belongs to frame 1 and
                // the second to frame 3.
                const auto [w, h] = c.frames[next++];
                capture->Take(w, h, std::vector<Rgba32>(static_cast<std::size_t>(w * h), Rgba32{9, 8, 7, 255}));
            }
        }
        EXPECT_EQ(next, 2u);
        // Finish has not been called yet: the capture completes the file by itself once no further
        // frame of the span can be due.
        EXPECT_EQ(capture->GetState(), FrameCapture::State::Written) << "written once frame 3, the last kept, is in";
        const Decoded decoded = Decode(file);
        ASSERT_TRUE(decoded.error.empty()) << decoded.error;
        EXPECT_EQ(decoded.summary["width"], c.wantWidth);
        EXPECT_EQ(decoded.summary["height"], c.wantHeight);
        ASSERT_EQ(decoded.summary["frames"].size(), 2u);
        EXPECT_EQ(decoded.summary["frames"][1]["delay"], nlohmann::json::array({1, 25})) << "2 x 0.02 s";
        EXPECT_TRUE(capture->Finish()) << "finishing again answers the same";
    }
    // Leaves the shared clock at its start for tests that run later in the same process.
    Time::Reset();
    fs::remove_all(folder);
}

}  // namespace
}  // namespace engine::test

/*
 * Scales rendered frames and feeds them to an ApngWriter. Open creates the writer and the capture
 * around it, IsDueAt tells which frames to keep, and Take sends each of those through BoxResample
 * to the writer. m_State starts as Capturing and changes once, to Written or Failed; from then on
 * IsDueAt answers false and Take returns at once. A span with an end is finished from inside Take,
 * while an open-ended one needs a call to Finish.
 */
#include "engine/render/FrameCapture.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/AnimatedPng.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

// An empty result marks bad input: a size that is not positive, or a pixel count that differs from
// the source size.
std::vector<Rgba32> BoxResample(int srcWidth, int srcHeight, std::span<const Rgba32> pixels, int width, int height) {
    if (srcWidth <= 0 || srcHeight <= 0 || width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(srcWidth) * static_cast<std::size_t>(srcHeight))
        return {};
    if (srcWidth == width && srcHeight == height)
        return std::vector<Rgba32>(pixels.begin(), pixels.end());
    // Block edges on the source grid; a block is never empty, so enlarging repeats pixels.
    const auto edges = [](int src, int dst) {
        std::vector<int> edge(static_cast<std::size_t>(dst) + 1);
        // Shrinking 5 pixels to 2 gives the edges 0, 2, 5: blocks of 2 and 3, with no pixel missed
        // or counted twice. The product is taken in 64 bits because i * src can exceed an int.
        for (int i = 0; i <= dst; ++i)
            edge[static_cast<std::size_t>(i)] =
                static_cast<int>(static_cast<std::int64_t>(i) * src / dst);
        for (int i = 0; i < dst; ++i)
            if (edge[static_cast<std::size_t>(i) + 1] <= edge[static_cast<std::size_t>(i)])
                edge[static_cast<std::size_t>(i) + 1] = std::min(src, edge[static_cast<std::size_t>(i)] + 1);
        return edge;
    };
    const std::vector<int> xs = edges(srcWidth, width);
    const std::vector<int> ys = edges(srcHeight, height);
    std::vector<Rgba32> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // When enlarging, an edge can reach srcHeight before the last output row; the clamp keeps
        // the block on the last source row rather than past the end of the pixels. Columns do the
        // same below.
        const int y0 = std::min(ys[static_cast<std::size_t>(y)], srcHeight - 1);
        const int y1 = std::max(y0 + 1, ys[static_cast<std::size_t>(y) + 1]);
        for (int x = 0; x < width; ++x) {
            const int x0 = std::min(xs[static_cast<std::size_t>(x)], srcWidth - 1);
            const int x1 = std::max(x0 + 1, xs[static_cast<std::size_t>(x) + 1]);
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const Rgba32* row = pixels.data() + static_cast<std::ptrdiff_t>(sy) * srcWidth;
                for (int sx = x0; sx < x1; ++sx) {
                    sum[0] += row[sx].r;
                    sum[1] += row[sx].g;
                    sum[2] += row[sx].b;
                    sum[3] += row[sx].a;
                }
            }
            const auto count = static_cast<std::uint32_t>((y1 - y0) * (x1 - x0));
            // Rounded, not truncated, so a flat colour stays exactly that colour.
            const auto mean = [&](int c) { return static_cast<std::uint8_t>((sum[c] + count / 2) / count); };
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                Rgba32{mean(0), mean(1), mean(2), mean(3)};
        }
    }
    return out;
}

std::unique_ptr<FrameCapture> FrameCapture::Open(const CaptureSettings& settings, std::string* error) {
    auto writer = ApngWriter::Create(settings.file, error);
    if (!writer)
        return nullptr;
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<FrameCapture>(new FrameCapture(settings, std::move(writer)));
}

FrameCapture::FrameCapture(const CaptureSettings& settings, std::unique_ptr<ApngWriter> writer)
    : m_Settings(settings), m_Writer(std::move(writer)) {
    // Both are raised to at least 1: IsDueAt divides by `every`, and frames count from 1.
    m_Settings.from = std::max(1, m_Settings.from);
    m_Settings.every = std::max(1, m_Settings.every);
}

// Defined here because the header only forward-declares ApngWriter, and unique_ptr needs the full
// type to delete it. Finish is not called from here.
FrameCapture::~FrameCapture() = default;

int FrameCapture::CurrentFrame() {
    return Time::FrameCount();
}

int FrameCapture::LastFrame() const {
    if (m_Settings.frames < 0)
        return -1;
    return m_Settings.from + m_Settings.frames - 1;
}

// With from 10, frames 7 and every 3, the span is 10 to 16 and frames 10, 13 and 16 are due.
bool FrameCapture::IsDueAt(int frame) const {
    if (m_State != State::Capturing || frame < m_Settings.from)
        return false;
    if (m_Settings.frames >= 0 && frame > LastFrame())
        return false;
    return (frame - m_Settings.from) % m_Settings.every == 0;
}

int FrameCapture::FramesTaken() const {
    return m_Writer->FrameCount();
}

// Only the state is checked here, not whether the frame is due; the caller asks IsDue first.
void FrameCapture::Take(int width, int height, const std::vector<Rgba32>& pixels) {
    if (m_State != State::Capturing)
        return;
    int outWidth = m_Writer->Width();
    int outHeight = m_Writer->Height();
    if (m_Writer->FrameCount() == 0) {
        // Never wider than the frame: a capture shows what was drawn and invents no pixels.
        outWidth = m_Settings.width > 0 ? std::min(m_Settings.width, width) : width;
        // A 1920x1080 frame at width 640 gives 360 rows. Very flat frames would round to 0 rows,
        // hence the minimum of 1.
        outHeight = std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * outWidth / width)));
    }
    // A window resized mid-capture keeps the first frame's size: APNG frames share one canvas.
    const std::vector<Rgba32> scaled = BoxResample(width, height, pixels, outWidth, outHeight);
    // Keeping every 3rd frame at 1/60 s per frame shows each one for 0.05 s.
    const double delay = static_cast<double>(m_Settings.every) * static_cast<double>(Time::UnscaledDeltaTime());
    std::string error;
    if (!m_Writer->AddFrame(outWidth, outHeight, scaled, delay, &error)) {
        m_State = State::Failed;
        Log::Error("capture of frame {}: {}", CurrentFrame(), error);
        return;
    }
    m_LastTaken = CurrentFrame();
    // The span is over: the file is made now, not when the run ends, so a window left open
    // (or a run that fails later) still has it.
    if (LastFrame() >= 0 && m_LastTaken + m_Settings.every > LastFrame())
        Finish();
}

bool FrameCapture::Finish() {
    if (m_State != State::Capturing)
        return m_State == State::Written;
    if (m_Writer->FrameCount() == 0) {
        m_State = State::Failed;
        Log::Error("capture: the run ended before frame {}, the first to capture; {} not written", m_Settings.from,
                   m_Settings.file.string());
        return false;
    }
    std::string error;
    if (!m_Writer->Finish(&error)) {
        m_State = State::Failed;
        Log::Error("capture: {}", error);
        return false;
    }
    m_State = State::Written;
    Log::Info("capture of {} frames ({} to {}, every {}) at {}x{} written to {}", m_Writer->FrameCount(),
              m_Settings.from, m_LastTaken, m_Settings.every, m_Writer->Width(), m_Writer->Height(),
              m_Settings.file.string());
    return true;
}

}  // namespace engine

#pragma once
// The run's frame capture (--capture): a range of rendered frames, every K-th of them, scaled
// down to a width, written as an animated PNG. The frame hosts hand it the frames it is due.

#include "engine/core/Math.h"

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class ApngWriter;

struct CaptureSettings {
    std::filesystem::path file;
    /// First frame captured, counted from 1 as Time::FrameCount counts.
    int from = 1;
    /// Frames of the run the capture spans from `from`; negative: until the run ends.
    int frames = -1;
    /// Keeps every `every`-th frame of the span, each shown for `every` frames' time.
    int every = 1;
    /// Output width in pixels, the height following the frame's aspect; 0: the frame's own.
    int width = 0;
};

/// `srcWidth` × `srcHeight` pixels averaged down (or repeated up) to `width` × `height`: each
/// output pixel is the mean of the block of source pixels it covers.
std::vector<Rgba32> BoxResample(int srcWidth, int srcHeight, std::span<const Rgba32> pixels, int width, int height);

class FrameCapture {
public:
    enum class State { Capturing, Written, Failed };

    /// Opens the output (see ApngWriter::Create); nullptr with the reason in `error`.
    static std::unique_ptr<FrameCapture> Open(const CaptureSettings& settings, std::string* error);
    ~FrameCapture();

    /// True while the current frame (Time::FrameCount) is one the capture keeps.
    bool IsDue() const { return IsDueAt(CurrentFrame()); }
    bool IsDueAt(int frame) const;
    /// The last frame of the span; -1 when it runs to the end of the run.
    int LastFrame() const;

    /// Adds the current frame: `pixels` rows from the bottom, shown for `every` times this
    /// frame's unscaled delta (what the player saw, whatever the game's time scale). A failure is
    /// logged once and ends the capture. The last frame of a span finishes the file at once.
    void Take(int width, int height, const std::vector<Rgba32>& pixels);
    /// Writes the file and logs the outcome; a capture with no frame fails (the run ended
    /// before the first one). Later calls return the same answer.
    bool Finish();

    State GetState() const { return m_State; }
    int FramesTaken() const;
    const CaptureSettings& Settings() const { return m_Settings; }

private:
    FrameCapture(const CaptureSettings& settings, std::unique_ptr<ApngWriter> writer);
    static int CurrentFrame();

    CaptureSettings m_Settings;
    std::unique_ptr<ApngWriter> m_Writer;
    State m_State = State::Capturing;
    int m_LastTaken = 0;
};

}  // namespace engine

#pragma once
// Animated PNG (APNG) files written frame by frame. Each frame is encoded by stb_image_write's
// in-memory PNG writer; its image data is then re-chunked as the first frame's IDAT or a later
// frame's fdAT, each behind an fcTL, with the acTL that counts the frames. A plain PNG reader
// shows the first frame.
//
// Frames stream to a temporary file beside the target, so a long capture never sits in memory
// and a run that fails or stops half-way leaves any old file as it was; Finish renames the
// finished file into place.

#include "engine/core/Math.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

/// A frame's display time as APNG stores it: numerator / denominator seconds, 16 bits each.
struct ApngDelay {
    std::uint16_t numerator = 0;
    std::uint16_t denominator = 1;
    friend bool operator==(const ApngDelay&, const ApngDelay&) = default;
};

/// The fraction nearest `seconds`: exact for small denominators (1/60 s is 1/60, three such
/// frames 1/20), otherwise the finest the 16-bit fields hold. Negative or NaN is 0; more than
/// 65535 s is 65535 s.
ApngDelay ApngDelayFor(double seconds);

/// CRC-32 as PNG chunks carry it (over the chunk type and data).
std::uint32_t PngCrc32(std::string_view bytes, std::uint32_t crc = 0);

class ApngWriter {
public:
    /// Creates the temporary file beside `file`; nullptr with the reason in `error` when the
    /// folder cannot take it, or when `file` exists and is not a regular file (a device or a
    /// folder could not be replaced by a finished picture).
    static std::unique_ptr<ApngWriter> Create(const std::filesystem::path& file, std::string* error);
    /// An unfinished file's temporary is removed; the target is left alone.
    ~ApngWriter();
    ApngWriter(const ApngWriter&) = delete;
    ApngWriter& operator=(const ApngWriter&) = delete;

    /// Appends a frame of `width` × `height` pixels, rows from the bottom (as GL reads them),
    /// shown for `delaySeconds`. Every frame has the first frame's size. Alpha is dropped: the
    /// frames are what a screen showed. False with the reason in `error`; after a failure the
    /// writer takes nothing more.
    bool AddFrame(int width, int height, std::span<const Rgba32> pixels, double delaySeconds, std::string* error);
    /// Counts the frames in the file, flushes it to disk and renames it over the target. False
    /// with the reason when no frame was added or the file cannot be finished.
    bool Finish(std::string* error);

    int FrameCount() const { return m_Frames; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    const std::filesystem::path& File() const { return m_File; }

private:
    ApngWriter(std::filesystem::path file, std::filesystem::path temporary, int fd);
    bool Write(std::string_view bytes, std::string* error);
    bool WriteChunk(std::string_view type, std::string_view data, std::string* error);
    bool Fail(std::string* error, std::string_view what, int errnoValue);

    std::filesystem::path m_File;
    std::filesystem::path m_Temporary;
    int m_Fd = -1;
    int m_Width = 0;
    int m_Height = 0;
    int m_Frames = 0;
    std::uint32_t m_Sequence = 0;
    bool m_Failed = false;
    bool m_Finished = false;
};

}  // namespace engine

/*
 * Turns equally sized pixel frames into one APNG file, streaming them out one at a time.
 * ApngWriter::Create opens a temporary file, AddFrame appends to it once per frame, and Finish
 * completes it and moves it onto the target. AddFrame gets a whole PNG from the encoder, SplitPng
 * pulls out its IHDR and IDAT data, and Chunk wraps these again with fresh lengths and checksums.
 * The sequence counter, frame count and failure flag carry over from call to call, and a step that
 * fails before completion leaves the file impossible to finish.
 */
#include "engine/render/AnimatedPng.h"

#include "engine/core/Files.h"
#include "engine/render/RenderTarget.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
// Signature, then IHDR (4 length + 4 type + 13 data + 4 CRC): where acTL starts.
constexpr off_t kActlOffset = 8 + 25;

// Entry n is the CRC state that byte n leaves after eight shifts, lowest bit first, so PngCrc32
// needs one lookup per byte. For n = 128, seven shifts bring the bit down to 1 and the eighth
// yields 0xedb88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr auto kCrcTable = MakeCrcTable();

// PNG integers are big-endian whatever the host's order: 258 becomes the bytes 0, 0, 1, 2.
void PutU32(std::string& out, std::uint32_t v) {
    out += static_cast<char>((v >> 24) & 0xff);
    out += static_cast<char>((v >> 16) & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
    out += static_cast<char>(v & 0xff);
}

void PutU16(std::string& out, std::uint16_t v) {
    out += static_cast<char>((v >> 8) & 0xff);
    out += static_cast<char>(v & 0xff);
}

// The caller guarantees four bytes from `at`. The step through unsigned char matters where char is
// signed: 0x89 would otherwise widen to 0xffffff89 and overwrite the higher bytes.
std::uint32_t GetU32(std::string_view bytes, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// The 12 extra bytes are length, type and CRC. The length field counts the data alone, while the
// CRC covers type and data, chained by passing the type's CRC as the seed for the data.
std::string Chunk(std::string_view type, std::string_view data) {
    std::string chunk;
    chunk.reserve(12 + data.size());
    PutU32(chunk, static_cast<std::uint32_t>(data.size()));
    chunk += type;
    chunk += data;
    PutU32(chunk, PngCrc32(data, PngCrc32(type)));
    return chunk;
}

// These 8 bytes keep their size whatever the count, so the chunk Finish writes covers the
// placeholder exactly.
std::string ActlData(int frames) {
    std::string data;
    PutU32(data, static_cast<std::uint32_t>(frames));
    PutU32(data, 0);  // plays: 0 loops for ever
    return data;
}

/// The IHDR data and the joined IDAT data of a PNG that stb wrote; false if it is not one.
bool SplitPng(std::string_view png, std::string* header, std::string* image) {
    if (!png.starts_with(kSignature))
        return false;
    std::size_t at = kSignature.size();
    while (at + 12 <= png.size()) {
        const std::uint32_t length = GetU32(png, at);
        // The loop condition leaves at least 12 bytes here, so the subtraction cannot wrap, and a
        // huge length is refused without ever being added to `at`.
        if (length > png.size() - at - 12)
            return false;
        // IDAT data is appended because a PNG may split one image over several chunks. At IEND the
        // header must be 13 bytes, the size kActlOffset counts on.
        const std::string_view type = png.substr(at + 4, 4);
        const std::string_view data = png.substr(at + 8, length);
        if (type == "IHDR")
            *header = std::string(data);
        else if (type == "IDAT")
            *image += data;
        else if (type == "IEND")
            return header->size() == 13 && !image->empty();
        at += 12 + length;
    }
    // The bytes ran out before an IEND, so the picture is cut short.
    return false;
}

}  // namespace

std::uint32_t PngCrc32(std::string_view bytes, std::uint32_t crc) {
    // Inverting on entry and again on return lets a previous result be passed back in to continue
    // over more bytes; a seed of 0 starts the state at all ones.
    crc = ~crc;
    for (const char b : bytes)
        crc = kCrcTable[(crc ^ static_cast<unsigned char>(b)) & 0xffu] ^ (crc >> 8);
    return ~crc;
}

ApngDelay ApngDelayFor(double seconds) {
    // Written as a negation so that NaN, for which each comparison is false, also lands here.
    if (!(seconds > 0.0))
        return ApngDelay{0, 1};
    seconds = std::min(seconds, 65535.0);
    // Frame times are float sums of a fixed step, so "exact" allows for float rounding. The
    // smallest denominator that is exact wins; else the nearest fraction of all. At most 65535
    // tries, next to a frame's PNG encoding nothing.
    const double tolerance = seconds * 1e-6;
    ApngDelay best{static_cast<std::uint16_t>(std::max(1L, std::lround(seconds))), 1};
    double bestError = std::abs(best.numerator - seconds);
    // For 1/60 s the search passes through 0/1 and ever closer fractions such as 1/31 until 1/60
    // falls within the tolerance and ends it.
    for (int denominator = 1; denominator <= 65535 && bestError > tolerance; ++denominator) {
        const double numerator = std::round(seconds * denominator);
        // The numerator grows with the denominator, so once it outgrows 16 bits no later one fits
        // either.
        if (numerator > 65535.0)
            break;
        const double error = std::abs(numerator / denominator - seconds);
        if (error < bestError) {
            best = ApngDelay{static_cast<std::uint16_t>(numerator), static_cast<std::uint16_t>(denominator)};
            bestError = error;
        }
    }
    return best;
}

std::unique_ptr<ApngWriter> ApngWriter::Create(const fs::path& file, std::string* error) {
    const auto report = [&](std::string_view reason) {
        if (error != nullptr)
            *error = fmt::format("{}: {}", file.string(), reason);
        return nullptr;
    };
    if (!file.has_filename())
        return report("the path names no file");
    // A target that does not exist yet makes stat fail and passes this check.
    struct stat status {};
    if (::stat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return report("is not a regular file, so a finished picture could not replace it");
    fs::path temporary;
    const int fd = Files::CreateTemporaryBeside(file, O_RDWR, &temporary);
    if (fd >= 0)
        return std::unique_ptr<ApngWriter>(new ApngWriter(file, std::move(temporary), fd));
    if (fd != -EEXIST) {
        // A bare file name has an empty parent path, so the message names the current folder as
        // ".".
        const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
        return report(fmt::format("cannot create a file in {} ({})", folder.string(), std::strerror(-fd)));
    }
    return report("cannot create a temporary file beside it");
}

// Takes ownership of the open descriptor and of the temporary file's name; the destructor releases
// whatever Finish has not.
ApngWriter::ApngWriter(fs::path file, fs::path temporary, int fd)
    : m_File(std::move(file)), m_Temporary(std::move(temporary)), m_Fd(fd) {
}

ApngWriter::~ApngWriter() {
    if (m_Fd >= 0)
        ::close(m_Fd);
    if (!m_Finished)
        ::unlink(m_Temporary.c_str());
}

// Marks the writer as failed and returns false, so callers can return its result directly. An
// errnoValue of 0 means there is no system error to append.
bool ApngWriter::Fail(std::string* error, std::string_view what, int errnoValue) {
    m_Failed = true;
    if (error != nullptr)
        *error = fmt::format("{}: {}{}", m_File.string(), what,
                             errnoValue != 0 ? fmt::format(" ({})", std::strerror(errnoValue)) : std::string());
    return false;
}

bool ApngWriter::Write(std::string_view bytes, std::string* error) {
    if (const int failure = Files::WriteAll(m_Fd, bytes); failure != 0)
        return Fail(error, "cannot write the animated PNG file", failure);
    return true;
}

bool ApngWriter::WriteChunk(std::string_view type, std::string_view data, std::string* error) {
    return Write(Chunk(type, data), error);
}

bool ApngWriter::AddFrame(int width, int height, std::span<const Rgba32> pixels, double delaySeconds,
                          std::string* error) {
    if (m_Failed || m_Finished)
        return Fail(error, "the animated PNG file takes no more frames", 0);
    // The sign checks come first because a negative size would turn huge in the cast; multiplying
    // as size_t avoids int overflow, as with 65536 x 65536.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return Fail(error, fmt::format("a frame of {}x{} pixels has {} of them", width, height, pixels.size()), 0);
    // The IHDR written with the first frame fixes the canvas size for the whole file.
    if (m_Frames > 0 && (width != m_Width || height != m_Height))
        return Fail(error, fmt::format("a frame of {}x{} pixels in an animation of {}x{}", width, height, m_Width,
                                       m_Height),
                    0);

    // RGB, since a screen shows no alpha; the encoded file is split into chunks here.
    const std::optional<std::string> encoded = EncodeOpaquePng(width, height, pixels, 3);
    if (!encoded)
        return Fail(error, "cannot encode a frame", 0);
    std::string header;
    std::string image;
    if (!SplitPng(*encoded, &header, &image))
        return Fail(error, "the PNG encoder wrote no readable image", 0);

    std::string out;
    if (m_Frames == 0) {
        m_Width = width;
        m_Height = height;
        out += kSignature;
        out += Chunk("IHDR", header);
        // The count is known only at the end; Finish writes it over this one.
        out += Chunk("acTL", ActlData(0));
    }
    const ApngDelay delay = ApngDelayFor(delaySeconds);
    std::string control;
    // One counter numbers fcTL and fdAT chunks together: the first frame takes 0, the second 1 and
    // 2, the third 3 and 4.
    PutU32(control, m_Sequence++);
    PutU32(control, static_cast<std::uint32_t>(width));
    PutU32(control, static_cast<std::uint32_t>(height));
    PutU32(control, 0);  // x offset
    PutU32(control, 0);  // y offset
    PutU16(control, delay.numerator);
    PutU16(control, delay.denominator);
    control += '\0';  // dispose: none; every frame covers the whole canvas anyway
    control += '\0';  // blend: source, so the frame replaces what was there
    out += Chunk("fcTL", control);
    if (m_Frames == 0) {
        // The first frame is also the still image plain PNG readers show.
        out += Chunk("IDAT", image);
    } else {
        // An fdAT chunk holds what an IDAT would, behind a four-byte sequence number.
        std::string data;
        data.reserve(4 + image.size());
        PutU32(data, m_Sequence++);
        data += image;
        out += Chunk("fdAT", data);
    }
    if (!Write(out, error))
        return false;
    // Counted only after the write succeeded, so the total Finish stores matches the frames in the
    // file.
    ++m_Frames;
    return true;
}

bool ApngWriter::Finish(std::string* error) {
    if (m_Finished)
        return true;
    if (m_Failed)
        return Fail(error, "the animated PNG file was not completed", 0);
    // Without a frame the file has neither signature nor acTL, so there is nothing to complete.
    if (m_Frames == 0)
        return Fail(error, "no frame to write", 0);
    if (!WriteChunk("IEND", "", error))
        return false;
    // The CRC depends on the count, so the whole 20-byte chunk is rebuilt and written over bytes
    // 33 to 52, not just the number.
    const std::string actl = Chunk("acTL", ActlData(m_Frames));
    if (::pwrite(m_Fd, actl.data(), actl.size(), kActlOffset) != static_cast<ssize_t>(actl.size()))
        return Fail(error, "cannot write the animated PNG file", errno);
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file. A flush interrupted by a signal is tried again.
    while (::fsync(m_Fd) != 0) {
        if (errno != EINTR)
            return Fail(error, "cannot flush the animated PNG file", errno);
    }
    const int closed = ::close(m_Fd);
    // Cleared before the result is checked, so the destructor cannot close the same number again
    // after it may have passed to another file.
    m_Fd = -1;
    if (closed != 0)
        return Fail(error, "cannot close the animated PNG file", errno);
    if (::rename(m_Temporary.c_str(), m_File.c_str()) != 0)
        return Fail(error, "cannot rename the finished file into place", errno);
    // Set only after the rename; until then the destructor still removes the temporary file.
    m_Finished = true;
    return true;
}

}  // namespace engine

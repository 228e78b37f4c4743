#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

#include <fmt/format.h>

#include <bit>
#include <optional>

namespace engine {

namespace {

// Assembles the little-endian value byte by byte, so the machine's own order does not matter: 44
// AC in hex reads as 0xAC44, 44100. The casts to an unsigned byte prevent sign extension where
// char is signed. The caller must make sure both bytes exist.
std::uint16_t ReadU16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
}

// The low half comes first: the hex bytes 80 BB 00 00 read as 48000.
std::uint32_t ReadU32(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(ReadU16(bytes, at)) |
           (static_cast<std::uint32_t>(ReadU16(bytes, at + 2)) << 16);
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

struct WavFormat {
    std::uint16_t tag = 0;
    int channels = 0;
    std::uint32_t frequency = 0;
    int blockAlign = 0;
    int bits = 0;
};

// Returns false so that a bool function can report and leave in one statement; functions returning
// a pointer call it and then return null.
bool Fail(std::string* error, std::string reason) {
    if (error != nullptr)
        *error = std::move(reason);
    return false;
}

// Reads the fields at their fixed offsets and accepts only what AlFormat can express. On failure
// `out` may be partly filled and should be dropped.
bool ReadFormat(std::string_view chunk, WavFormat& out, std::string* error) {
    if (chunk.size() < 16)
        return Fail(
            error, fmt::format("its fmt chunk is {} bytes, too short to describe the samples", chunk.size()));
    out.tag = ReadU16(chunk, 0);
    out.channels = ReadU16(chunk, 2);
    out.frequency = ReadU32(chunk, 4);
    out.blockAlign = ReadU16(chunk, 12);
    out.bits = ReadU16(chunk, 14);
    // The extensible form carries the real encoding in the first two bytes of its sub-format.
    if (out.tag == kFormatExtensible) {
        // The sub-format occupies bytes 24 to 39, so a complete extensible chunk has at least 40.
        if (chunk.size() < 40)
            return Fail(error, "its extensible fmt chunk is cut short");
        out.tag = ReadU16(chunk, 24);
    }
    if (out.tag == kFormatFloat)
        return Fail(error,
                    fmt::format("it holds {}-bit floating-point samples; only 8- and 16-bit PCM is played",
                                out.bits));
    if (out.tag != kFormatPcm)
        return Fail(error, fmt::format("it is compressed (format tag {}); only 8- and 16-bit PCM is played",
                                       out.tag));
    if (out.channels != 1 && out.channels != 2)
        return Fail(error, fmt::format("it has {} channels; only mono and stereo are played", out.channels));
    if (out.bits != 8 && out.bits != 16)
        return Fail(error, fmt::format("it has {}-bit samples; only 8- and 16-bit PCM is played", out.bits));
    if (out.frequency == 0)
        return Fail(error, "its sample rate is 0");
    // The constructor works out the frame size from channels and bits alone, so samples padded to
    // a larger block would be cut in the wrong places. Stereo at 16 bits must give 2 * 16 / 8 = 4.
    if (out.blockAlign != out.channels * out.bits / 8)
        return Fail(error, fmt::format("its block size {} does not fit {} channels of {} bits",
                                       out.blockAlign, out.channels, out.bits));
    return true;
}

ALenum AlFormat(int channels, int bits) {
    if (channels == 1)
        return bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

}  // namespace

// Values outside the supported set are replaced: a channel count other than 2 becomes 1, a sample
// size other than 8 becomes 16, and a frequency below 1 becomes 1. The frame size is therefore 1,
// 2 or 4 bytes and the division below cannot be by zero.
AudioClip::AudioClip(int frequency, int channels, int bitsPerSample, std::vector<std::uint8_t> data)
    : m_Frequency(frequency > 0 ? frequency : 1),
      m_Channels(channels == 2 ? 2 : 1),
      m_BitsPerSample(bitsPerSample == 8 ? 8 : 16),
      m_Data(std::move(data)) {
    const std::size_t frameBytes = static_cast<std::size_t>(m_Channels * m_BitsPerSample / 8);
    m_Frames = m_Data.size() / frameBytes;
    // Drops an incomplete last frame: 10 bytes of 16-bit stereo make 2 frames and keep 8 bytes.
    m_Data.resize(m_Frames * frameBytes);
    // The device takes 16-bit samples in the machine's own byte order.
    if constexpr (std::endian::native == std::endian::big) {
        if (m_BitsPerSample == 16)
            for (std::size_t i = 0; i + 1 < m_Data.size(); i += 2)
                std::swap(m_Data[i], m_Data[i + 1]);
    }
}

AudioClip::~AudioClip() {
    ReleaseBuffer();
}

// Walks the chunks and builds the clip only afterwards, so fmt and data may come in either order
// and other chunks are skipped. The length in the RIFF header is not consulted; the real number of
// bytes sets the end.
std::shared_ptr<AudioClip> AudioClip::FromWav(std::string_view bytes, std::string* error) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        Fail(error, "not a WAV file (no RIFF/WAVE header)");
        return nullptr;
    }
    std::optional<WavFormat> format;
    std::optional<std::string_view> data;
    std::size_t at = 12;
    // The subtraction is unsigned and relies on `at` never being past the end here. The 12-byte
    // test above and the break below ensure that.
    while (bytes.size() - at >= 8) {
        const std::string_view id = bytes.substr(at, 4);
        const std::uint32_t size = ReadU32(bytes, at + 4);
        at += 8;
        // Compared with what remains rather than by adding to `at`, so a huge size cannot wrap
        // around and pass.
        if (size > bytes.size() - at) {
            Fail(error, fmt::format("its '{}' chunk says {} bytes but the file ends after {}", id, size,
                                    bytes.size() - at));
            return nullptr;
        }
        const std::string_view chunk = bytes.substr(at, size);
        // The id is four characters, including the trailing space. A later fmt chunk replaces an
        // earlier one, while the first data chunk is kept.
        if (id == "fmt ") {
            WavFormat f;
            if (!ReadFormat(chunk, f, error))
                return nullptr;
            format = f;
        } else if (id == "data" && !data) {
            data = chunk;
        }
        // Chunks are padded to an even length.
        at += size + (size & 1u);
        // An odd-sized last chunk may lack its padding byte, which puts `at` one past the end.
        // Leaving here keeps what was already found.
        if (at > bytes.size())
            break;
    }
    if (!format) {
        Fail(error, "it has no fmt chunk");
        return nullptr;
    }
    if (!data) {
        Fail(error, "it has no data chunk");
        return nullptr;
    }
    // `data` is only a view into the caller's bytes, so the clip needs its own copy.
    std::vector<std::uint8_t> samples(data->begin(), data->end());
    return std::make_shared<AudioClip>(static_cast<int>(format->frequency), format->channels, format->bits,
                                       std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::LoadFromResource(std::string_view resourcePath, std::string* error) {
    World* world = World::Current();
    if (world == nullptr) {
        Fail(error, fmt::format("audio clip '{}': no world is running", resourcePath));
        return nullptr;
    }
    const auto bytes = world->Resources().LoadText(resourcePath, error);
    if (!bytes)
        return nullptr;
    // Used only to name the file in the message; the resource path stands in when it cannot be
    // resolved.
    const std::string file =
        world->Resources().Resolve(resourcePath).value_or(std::string(resourcePath)).string();
    // Collected separately so that the message can be prefixed with the file.
    std::string reason;
    auto clip = FromWav(*bytes, &reason);
    if (!clip)
        Fail(error, fmt::format("audio clip '{}': {}", file, reason));
    return clip;
}

// Returns the existing buffer when this system already owns it, and otherwise releases the old one
// and uploads again. 0 means there is no buffer, because the clip is empty, the system is
// unavailable or OpenAL failed. Failures are not remembered, so the next call tries again.
ALuint AudioClip::BufferOn(AudioSystem& system) {
    if (m_BufferOwner == &system)
        return m_Buffer;
    ReleaseBuffer();
    if (m_Frames == 0 || !system.IsAvailable())
        return 0;
    // Clears an error left by an earlier call, which would otherwise be taken for a failure of
    // alGenBuffers.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR)
        return 0;
    alBufferData(buffer, AlFormat(m_Channels, m_BitsPerSample), m_Data.data(),
                 static_cast<ALsizei>(m_Data.size()), m_Frequency);
    if (alGetError() != AL_NO_ERROR) {
        // The buffer name already exists although the upload failed, and nothing else holds it, so
        // it would leak.
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    // Recorded only once the upload has succeeded, and before the system is given the clip to
    // track.
    m_Buffer = buffer;
    m_BufferOwner = &system;
    system.TrackClip(*this);
    return m_Buffer;
}

// Deletion goes through the owning system; a clip that was never uploaded has no owner and nothing
// happens.
void AudioClip::ReleaseBuffer() {
    if (m_BufferOwner != nullptr)
        m_BufferOwner->DeleteBuffer(*this);
}

float AudioClip::Sample(std::size_t frame, int channel) const {
    if (frame >= m_Frames || channel < 0 || channel >= m_Channels)
        return 0.0f;
    const std::size_t index = frame * static_cast<std::size_t>(m_Channels) + static_cast<std::size_t>(channel);
    if (m_BitsPerSample == 8)
        return (static_cast<float>(m_Data[index]) - 128.0f) / 128.0f;
    const auto low = static_cast<std::uint16_t>(m_Data[index * 2]);
    const auto high = static_cast<std::uint16_t>(m_Data[index * 2 + 1]);
    return static_cast<float>(static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)))) / 32768.0f;
}

}  // namespace engine

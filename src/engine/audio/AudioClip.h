#pragma once
// Sound clips: PCM samples decoded from WAV files (8-bit unsigned or 16-bit signed, mono or
// stereo, any sample rate), kept on the CPU and handed to the audio device as a buffer on first
// play. Loaded by resource path with the extension ("sounds/Win.wav"); a file that is broken or in
// a form we do not play is a load error that names the file and what is wrong.

#include "engine/core/Assets.h"

#include <AL/al.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioSystem;

class AudioClip final : public Asset {
public:
    /// `data` is interleaved PCM as a WAV file stores it: bytes 0..255 around 128 for 8 bits,
    /// little-endian signed 16-bit values otherwise. A trailing partial frame is dropped.
    AudioClip(int frequency, int channels, int bitsPerSample, std::vector<std::uint8_t> data);
    ~AudioClip() override;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// Decodes a WAV file held in memory; nullptr with the reason in `error`.
    static std::shared_ptr<AudioClip> FromWav(std::string_view bytes, std::string* error);

    template <class Self>
    static std::shared_ptr<Asset> LoadAs(std::string_view resourcePath, std::string* error) {
        return LoadFromResource(resourcePath, error);
    }

    /// Sample frames per second.
    int Frequency() const { return m_Frequency; }
    int Channels() const { return m_Channels; }
    int BitsPerSample() const { return m_BitsPerSample; }
    /// Sample frames (one sample per channel each).
    std::size_t SampleFrames() const { return m_Frames; }
    /// Seconds the clip plays at normal speed.
    float Length() const {
        return static_cast<float>(static_cast<double>(m_Frames) / static_cast<double>(m_Frequency));
    }

    /// The sample of `channel` at `frame`, in [-1, 1]; 0 outside the clip. For checks of the clips
    /// themselves (their ends, their level), not for mixing.
    float Sample(std::size_t frame, int channel = 0) const;

    /// The clip's buffer on `system`'s device, made on first use; 0 when the device refuses it or
    /// the clip has no samples.
    ALuint BufferOn(AudioSystem& system);

private:
    friend class AudioSystem;
    static std::shared_ptr<AudioClip> LoadFromResource(std::string_view resourcePath, std::string* error);
    /// Frees the buffer on the device that holds it, if any.
    void ReleaseBuffer();

    int m_Frequency;
    int m_Channels;
    int m_BitsPerSample;
    std::size_t m_Frames;
    std::vector<std::uint8_t> m_Data;
    AudioSystem* m_BufferOwner = nullptr;
    ALuint m_Buffer = 0;
};

}  // namespace engine

#pragma once
// Owns a run's audio: the OpenAL Soft device and context, the mixer, and the bookkeeping of
// sources, clip buffers and the temporary sources of sounds played at a world point.
//
// Two kinds of device, one code path. A window opens the default output device, which mixes
// on its own thread in real time. Headless runs, and windows on machines without any output,
// use OpenAL Soft's loopback device instead: it is rendered at the end of every frame for the
// frame's unscaled delta, into a buffer nobody hears. Sources therefore start, overlap and end
// with the frames, deterministically, and tests can read the mix.
//
// The application attaches one at start-up (AttachAudioSystem); the listener, the sources and
// the mixer settings are brought to the device at the end of every frame, after the late
// updates, so the listener stands where the camera ended the frame.

#include "engine/audio/AudioMixer.h"
#include "engine/core/Ref.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Application;
class AudioClip;
class AudioSource;
class SceneObject;

struct AudioSystemOptions {
    /// nullopt: the silent loopback device. "": the default output device. Anything else: the
    /// output device of that name. An output device that cannot be opened falls back to the
    /// silent one, which the log says once.
    std::optional<std::string> outputDevice;
    /// Sample frames per second of the silent device's mix.
    int mixFrequency = 48000;
};

class AudioSystem {
public:
    explicit AudioSystem(const AudioSystemOptions& options = {});
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The one made last that is still alive; nullptr when there is none.
    static AudioSystem* Current();

    /// A device and context exist (false only when OpenAL cannot even make the silent device).
    bool IsAvailable() const { return m_Context != nullptr; }
    /// Sound goes nowhere: the loopback device is in use.
    bool IsSilent() const { return m_Loopback; }

    AudioMixer& Mixer() { return m_Mixer; }
    const AudioMixer& Mixer() const { return m_Mixer; }

    /// End of a frame: the listener follows the main listener or camera, sources follow their
    /// objects and the mixer, the silent device mixes `unscaledDelta` seconds, and temporary
    /// sources whose sound has ended are destroyed.
    void EndFrame(float unscaledDelta);
    /// Pauses everything that sounds (the game went to the background) and resumes it again.
    void SetPaused(bool paused);
    bool IsPaused() const { return m_Paused; }

    /// What the silent device mixed at the last frame's end: interleaved stereo (left, right)
    /// samples in [-1, 1]. Empty with a real output device.
    std::span<const float> LastMix() const { return m_LastMix; }
    /// Sample frames per second of LastMix.
    int MixFrequency() const { return m_MixFrequency; }

    // ---- for sources and clips
    /// A fresh or recycled AL source with default settings; 0 when the device has none left.
    ALuint AcquireVoice();
    /// Stops the AL source and keeps it for reuse.
    void ReleaseVoice(ALuint voice);
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    /// The object goes once its AudioSource stops sounding.
    void AddTemporary(SceneObject& object);
    void TrackClip(AudioClip& clip);
    /// Frees the clip's buffer on this device.
    void DeleteBuffer(AudioClip& clip);

private:
    void OpenLoopback();
    void SyncListener();

    ALCdevice* m_Device = nullptr;
    ALCcontext* m_Context = nullptr;
    bool m_Loopback = false;
    LPALCRENDERSAMPLESSOFT m_RenderSamples = nullptr;
    int m_MixFrequency = 48000;
    double m_PendingFrames = 0.0;  // fractional sample frames carried to the next mix
    std::vector<float> m_LastMix;
    bool m_Paused = false;
    std::vector<ALuint> m_PausedVoices;
    bool m_WarnedNoVoices = false;

    AudioMixer m_Mixer;
    std::vector<ALuint> m_FreeVoices;
    std::vector<AudioSource*> m_Sources;
    std::vector<AudioClip*> m_Clips;
    std::vector<Ref<SceneObject>> m_Temporaries;
};

/// Makes the application's audio system: the silent device when headless, the default output
/// device (or the silent one when there is none) with a window. Its end-of-frame handler and the
/// pause handler keep it going; it lives as long as the application.
void AttachAudioSystem(Application& app);

}  // namespace engine

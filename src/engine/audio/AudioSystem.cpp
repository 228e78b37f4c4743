#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

#include <AL/alext.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Live systems, oldest first; the newest is the current one and holds the AL context.
std::vector<AudioSystem*>& LiveSystems() {
    static std::vector<AudioSystem*> systems;
    return systems;
}

// Calls into OpenAL act on the current context. Normally that is the newest system's, but a
// voice or buffer of an older one (two applications alive at once) is released in its own.
class ContextScope {
public:
    explicit ContextScope(ALCcontext* context) : m_Previous(alcGetCurrentContext()) {
        if (context != m_Previous)
            alcMakeContextCurrent(context);
    }
    ~ContextScope() {
        if (alcGetCurrentContext() != m_Previous)
            alcMakeContextCurrent(m_Previous);
    }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ALCcontext* m_Previous;
};

// A stall is clamped by the frame loop already; this only bounds the scratch buffer.
constexpr double kMaxMixSeconds = 0.25;
}  // namespace

AudioSystem::AudioSystem(const AudioSystemOptions& options)
    : m_MixFrequency(std::max(options.mixFrequency, 8000)) {
    if (options.outputDevice) {
        const char* name = options.outputDevice->empty() ? nullptr : options.outputDevice->c_str();
        m_Device = alcOpenDevice(name);
        if (m_Device != nullptr) {
            m_Context = alcCreateContext(m_Device, nullptr);
            if (m_Context == nullptr) {
                alcCloseDevice(m_Device);
                m_Device = nullptr;
            }
        }
        if (m_Context == nullptr) {
            Log::Warning("Audio: no output device; the game runs silent");
            OpenLoopback();
        }
    } else {
        OpenLoopback();
        if (m_Context != nullptr)
            Log::Info("Audio: headless, no output device; sounds are mixed silently");
    }
    if (m_Context == nullptr) {
        Log::Error("Audio: OpenAL cannot make even a silent device; the game runs without sound");
    } else {
        alcMakeContextCurrent(m_Context);
        // Sources fade as 1 / distance beyond their nearest distance and stop fading at their
        // furthest; no Doppler shift (bodies move fast past the camera in this game).
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        alDopplerFactor(0.0f);
    }
    LiveSystems().push_back(this);
}

void AudioSystem::OpenLoopback() {
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (openLoopback == nullptr)
        return;
    m_Device = openLoopback(nullptr);
    if (m_Device == nullptr)
        return;
    // Float samples: nothing dithers them, so silence is exactly 0. No HRTF and no limiter,
    // so what the tests read is plain panning and gains.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 m_MixFrequency,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 0};
    m_Context = alcCreateContext(m_Device, attributes);
    if (m_Context == nullptr) {
        alcCloseDevice(m_Device);
        m_Device = nullptr;
        return;
    }
    m_RenderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(m_Device, "alcRenderSamplesSOFT"));
    m_Loopback = m_RenderSamples != nullptr;
    if (!m_Loopback) {
        alcDestroyContext(m_Context);
        alcCloseDevice(m_Device);
        m_Context = nullptr;
        m_Device = nullptr;
    }
}

AudioSystem::~AudioSystem() {
    if (m_Context != nullptr) {
        alcMakeContextCurrent(m_Context);
        // Voices go first: a buffer still attached to one could not be freed. Sources and
        // clips that outlive the system (held outside any scene) just forget it.
        for (AudioSource* source : m_Sources) {
            std::vector<ALuint> voices;
            if (source->m_Main.id != 0)
                voices.push_back(source->m_Main.id);
            for (const auto& shot : source->m_OneShots)
                voices.push_back(shot.id);
            for (ALuint voice : voices)
                alSourceStop(voice);
            alDeleteSources(static_cast<ALsizei>(voices.size()), voices.data());
        }
        alDeleteSources(static_cast<ALsizei>(m_FreeVoices.size()), m_FreeVoices.data());
        for (AudioClip* clip : m_Clips) {
            alDeleteBuffers(1, &clip->m_Buffer);
            clip->m_Buffer = 0;
            clip->m_BufferOwner = nullptr;
        }
    }
    for (AudioSource* source : m_Sources)
        source->ForgetSystem();
    m_Sources.clear();
    m_Clips.clear();
    std::erase(LiveSystems(), this);
    if (m_Context != nullptr) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_Context);
    }
    if (m_Device != nullptr)
        alcCloseDevice(m_Device);
    if (!LiveSystems().empty() && LiveSystems().back()->m_Context != nullptr)
        alcMakeContextCurrent(LiveSystems().back()->m_Context);
}

AudioSystem* AudioSystem::Current() {
    return LiveSystems().empty() ? nullptr : LiveSystems().back();
}

ALuint AudioSystem::AcquireVoice() {
    if (m_Context == nullptr)
        return 0;
    const ContextScope scope(m_Context);
    ALuint voice = 0;
    if (!m_FreeVoices.empty()) {
        voice = m_FreeVoices.back();
        m_FreeVoices.pop_back();
    } else {
        alGetError();
        alGenSources(1, &voice);
        if (alGetError() != AL_NO_ERROR) {
            if (!m_WarnedNoVoices)
                Log::Warning("Audio: the device has no voices left; sounds are dropped until some end");
            m_WarnedNoVoices = true;
            return 0;
        }
    }
    // Volume scales above 1 are allowed (up to the mixer's +20 dB).
    alSourcef(voice, AL_MAX_GAIN, 10.0f);
    alSourcef(voice, AL_PITCH, 1.0f);
    return voice;
}

void AudioSystem::ReleaseVoice(ALuint voice) {
    if (voice == 0 || m_Context == nullptr)
        return;
    const ContextScope scope(m_Context);
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, 0);
    std::erase(m_PausedVoices, voice);
    m_FreeVoices.push_back(voice);
}

void AudioSystem::Register(AudioSource& source) {
    if (std::find(m_Sources.begin(), m_Sources.end(), &source) == m_Sources.end())
        m_Sources.push_back(&source);
}

void AudioSystem::Unregister(AudioSource& source) {
    std::erase(m_Sources, &source);
}

void AudioSystem::AddTemporary(SceneObject& object) {
    m_Temporaries.emplace_back(&object);
}

void AudioSystem::TrackClip(AudioClip& clip) {
    m_Clips.push_back(&clip);
}

void AudioSystem::DeleteBuffer(AudioClip& clip) {
    std::erase(m_Clips, &clip);
    const ContextScope scope(m_Context);
    alDeleteBuffers(1, &clip.m_Buffer);
    clip.m_Buffer = 0;
    clip.m_BufferOwner = nullptr;
}

void AudioSystem::SyncListener() {
    const Transform* pose = nullptr;
    if (AudioListener* listener = AudioListener::Main())
        pose = &listener->GetTransform();
    else if (Camera* camera = Camera::Main())
        pose = &camera->GetTransform();
    if (pose == nullptr)
        return;
    // Mirrored into OpenAL's right-handed frame, as the sources are.
    const Vec3 p = pose->Position();
    const Vec3 f = pose->Forward();
    const Vec3 u = pose->Up();
    const ALfloat position[3] = {p.x, p.y, -p.z};
    const ALfloat orientation[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
    alListenerfv(AL_POSITION, position);
    alListenerfv(AL_ORIENTATION, orientation);
}

void AudioSystem::EndFrame(float unscaledDelta) {
    if (m_Context == nullptr) {
        // Nothing can sound, so a temporary source has nothing to wait for.
        for (auto& temporary : m_Temporaries)
            if (SceneObject* object = temporary.Get())
                Destroy(*object);
        m_Temporaries.clear();
        return;
    }
    const ContextScope scope(m_Context);
    alListenerf(AL_GAIN, m_Mixer.MasterGain());
    SyncListener();
    // Syncing only touches voices, never the list of sources, so it needs no copy of the list.
    for (AudioSource* source : m_Sources)
        source->Sync(m_Mixer);

    if (m_Loopback && !m_Paused) {
        const double seconds = std::clamp(static_cast<double>(unscaledDelta), 0.0, kMaxMixSeconds);
        m_PendingFrames += seconds * m_MixFrequency;
        const auto frames = static_cast<ALCsizei>(std::floor(m_PendingFrames));
        m_PendingFrames -= frames;
        m_LastMix.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
        if (frames > 0) {
            m_RenderSamples(m_Device, m_LastMix.data(), frames);
        }
    }

    // Destroyed at the next frame's end, one frame after the sound ended.
    std::erase_if(m_Temporaries, [](Ref<SceneObject>& temporary) {
        SceneObject* object = temporary.Get();
        if (object == nullptr)
            return true;
        auto* source = object->GetComponent<AudioSource>();
        if (source != nullptr && (source->IsPlaying() || source->OneShotCount() > 0))
            return false;
        Destroy(*object);
        return true;
    });
}

void AudioSystem::SetPaused(bool paused) {
    if (paused == m_Paused || m_Context == nullptr)
        return;
    m_Paused = paused;
    const ContextScope scope(m_Context);
    if (paused) {
        // Only what sounds now is held, so it is exactly that which resumes.
        m_PausedVoices.clear();
        for (AudioSource* source : m_Sources) {
            auto hold = [this](ALuint id) {
                ALint state = AL_INITIAL;
                if (id != 0)
                    alGetSourcei(id, AL_SOURCE_STATE, &state);
                if (state == AL_PLAYING)
                    m_PausedVoices.push_back(id);
            };
            hold(source->m_Main.id);
            for (const auto& shot : source->m_OneShots)
                hold(shot.id);
        }
        if (!m_PausedVoices.empty())
            alSourcePausev(static_cast<ALsizei>(m_PausedVoices.size()), m_PausedVoices.data());
    } else {
        if (!m_PausedVoices.empty())
            alSourcePlayv(static_cast<ALsizei>(m_PausedVoices.size()), m_PausedVoices.data());
        m_PausedVoices.clear();
    }
}

void AttachAudioSystem(Application& app) {
    AudioSystemOptions options;
    // A window wants to be heard; headless runs mix silently and step with the frames.
    if (!app.Settings().headless)
        options.outputDevice = std::string();
    auto audio = std::make_shared<AudioSystem>(options);
    // The handlers own the system, so it lives exactly as long as the application.
    app.AddPhaseHandler(FramePhase::EndOfFrame, [audio] { audio->EndFrame(Time::UnscaledDeltaTime()); });
    app.OnPauseChanged().Add([audio](bool paused) { audio->SetPaused(paused); });
}

}  // namespace engine

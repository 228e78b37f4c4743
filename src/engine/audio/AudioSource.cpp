#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// OpenAL's frame is right-handed with -z ahead; ours is left-handed with +z ahead.
void ToAl(const Vec3& v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    // The listener's pose is mirrored the same way in AudioSystem::SyncListener; flipping z on one
    // side only would swap ahead and behind.
    out[2] = -v.z;
}

ALint StateOf(ALuint id) {
    if (id == 0)
        return AL_INITIAL;
    ALint state = AL_INITIAL;
    alGetSourcei(id, AL_SOURCE_STATE, &state);
    return state;
}

bool Sounding(ALuint id) {
    const ALint state = StateOf(id);
    return state == AL_PLAYING || state == AL_PAUSED;
}

float Sanitised(float value, float low, float high) {
    // NaN is caught first because std::clamp would hand it back unchanged.
    return std::isnan(value) ? low : std::clamp(value, low, high);
}
}  // namespace

AudioSource::~AudioSource() {
    ReleaseVoices();
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == m_Clip)
        return;
    if (m_Main.id != 0 && m_System != nullptr) {
        // OpenAL rejects a buffer change on a playing or paused source, so the stop comes first.
        // The voice itself stays for the next Play.
        alSourceStop(m_Main.id);
        alSourcei(m_Main.id, AL_BUFFER, 0);
    }
    m_Main.clip.reset();
    m_Clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    m_Volume = Sanitised(volume, 0.0f, 1.0f);
}

void AudioSource::SetLoop(bool loop) {
    m_Loop = loop;
    if (m_Main.id != 0 && m_System != nullptr)
        alSourcei(m_Main.id, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioSource::SetDistances(float minDistance, float maxDistance) {
    m_MinDistance = Sanitised(minDistance, 0.0f, 1e6f);
    m_MaxDistance = std::max(m_MinDistance, Sanitised(maxDistance, 0.0f, 1e6f));
}

// Compares the remembered system with the newest live one and moves over when they differ. If that
// one has no device, m_System stays null and the next call tries again. This must run before
// StartVoice, which dereferences m_System unchecked.
AudioSystem* AudioSource::System() {
    AudioSystem* current = AudioSystem::Current();
    if (current != m_System) {
        // A newer system took over (another application): the old voices are not ours to use.
        ReleaseVoices();
        if (current != nullptr && current->IsAvailable()) {
            m_System = current;
            m_System->Register(*this);
        }
    }
    return m_System;
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled() || !m_Clip)
        return;
    if (System() == nullptr)
        return;
    StartVoice(m_Main, m_Clip, 1.0f, m_Loop);
}

void AudioSource::Stop() {
    if (m_System == nullptr)
        return;
    // The main voice keeps its id for reuse, and its buffer until the next Sync; one-shot voices
    // go straight back to the system's free list.
    if (m_Main.id != 0)
        alSourceStop(m_Main.id);
    for (Voice& shot : m_OneShots)
        m_System->ReleaseVoice(shot.id);
    m_OneShots.clear();
}

bool AudioSource::IsPlaying() const {
    return m_System != nullptr && Sounding(m_Main.id);
}

float AudioSource::PlaybackTime() const {
    if (!IsPlaying())
        return 0.0f;
    ALfloat seconds = 0.0f;
    alGetSourcef(m_Main.id, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!IsActiveAndEnabled() || !clip)
        return;
    if (System() == nullptr)
        return;
    Voice shot;
    if (StartVoice(shot, clip, Sanitised(volumeScale, 0.0f, 10.0f), false))
        m_OneShots.push_back(std::move(shot));
    else if (shot.id != 0)
        m_System->ReleaseVoice(shot.id);
}

int AudioSource::OneShotCount() const {
    if (m_System == nullptr)
        return 0;
    return static_cast<int>(
        std::count_if(m_OneShots.begin(), m_OneShots.end(), [](const Voice& v) { return Sounding(v.id); }));
}

bool AudioSource::StartVoice(Voice& voice, const std::shared_ptr<AudioClip>& clip, float volumeScale,
                             bool loop) {
    // The buffer comes first, so a clip that cannot sound takes no voice.
    const ALuint buffer = clip->BufferOn(*m_System);
    if (buffer == 0)
        return false;
    if (voice.id == 0)
        voice.id = m_System->AcquireVoice();
    if (voice.id == 0)
        return false;
    alSourceStop(voice.id);
    alSourcei(voice.id, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(voice.id, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    voice.clip = clip;
    voice.volumeScale = volumeScale;
    Configure(voice, m_System->Mixer());
    alSourcePlay(voice.id);
    return true;
}

void AudioSource::Configure(const Voice& voice, const AudioMixer& mixer) const {
    // Designer files may hold anything: the volume is kept in range here rather than on load.
    const float volume = Sanitised(m_Volume, 0.0f, 1.0f);
    // For example, volume 0.5, scale 2 and a group at -20 dB (gain 0.1) give 0.1. The master is
    // left out because EndFrame puts it on the listener's gain.
    alSourcef(voice.id, AL_GAIN, volume * voice.volumeScale * mixer.GroupGain(m_OutputGroup));
    // Both branches write the relative flag, position and rolloff, because a reused voice may
    // still carry another source's values and m_Spatial can change during play.
    if (m_Spatial) {
        ALfloat position[3];
        ToAl(GetTransform().Position(), position);
        alSourcei(voice.id, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcefv(voice.id, AL_POSITION, position);
        alSourcef(voice.id, AL_ROLLOFF_FACTOR, 1.0f);
        const float nearest = Sanitised(m_MinDistance, 0.0f, 1e6f);
        alSourcef(voice.id, AL_REFERENCE_DISTANCE, nearest);
        alSourcef(voice.id, AL_MAX_DISTANCE, std::max(nearest, Sanitised(m_MaxDistance, 0.0f, 1e6f)));
    } else {
        // At the listener itself: no panning, no fading.
        const ALfloat origin[3] = {0.0f, 0.0f, 0.0f};
        alSourcei(voice.id, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcefv(voice.id, AL_POSITION, origin);
        alSourcef(voice.id, AL_ROLLOFF_FACTOR, 0.0f);
    }
}

void AudioSource::Sync(const AudioMixer& mixer) {
    // A clip still set here means its buffer may still be attached, even after Stop.
    if (m_Main.id != 0 && m_Main.clip) {
        if (Sounding(m_Main.id)) {
            Configure(m_Main, mixer);
        } else {
            // A buffer still attached to a voice could not be freed with its clip.
            alSourcei(m_Main.id, AL_BUFFER, 0);
            m_Main.clip.reset();
        }
    }
    // Ended one-shots give their voices back, so a busy source does not hoard them.
    std::erase_if(m_OneShots, [this, &mixer](Voice& shot) {
        if (Sounding(shot.id)) {
            Configure(shot, mixer);
            return false;
        }
        // Detaches the buffer before the erase drops this shot's hold on its clip.
        m_System->ReleaseVoice(shot.id);
        return true;
    });
}

// Ids go back while the system is known, and the clips are dropped only afterwards. A repeated
// call, as from OnDestroy and then the destructor, finds m_System null and only resets empty
// state.
void AudioSource::ReleaseVoices() {
    if (m_System != nullptr) {
        if (m_Main.id != 0)
            m_System->ReleaseVoice(m_Main.id);
        for (Voice& shot : m_OneShots)
            m_System->ReleaseVoice(shot.id);
        m_System->Unregister(*this);
    }
    m_System = nullptr;
    m_Main = Voice{};
    m_OneShots.clear();
}

// Called from the system's destructor after the voices are deleted. Calling ReleaseVoices instead
// would make Unregister change the source list while that destructor walks it.
void AudioSource::ForgetSystem() {
    m_System = nullptr;
    m_Main = Voice{};
    m_OneShots.clear();
}

void AudioSource::OnEnable() {
    if (m_PlayOnEnable)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    ReleaseVoices();
}

SceneObject* AudioSource::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const Vec3& position,
                                          float volume, std::string outputGroup) {
    World* world = World::Current();
    AudioSystem* system = AudioSystem::Current();
    if (!clip || world == nullptr || system == nullptr)
        return nullptr;
    SceneObject* object = world->CreateObject("PointSound");
    object->GetTransform().SetPosition(position);
    auto* source = object->AddComponent<AudioSource>();
    source->SetSpatial(true);
    source->SetVolume(volume);
    source->SetOutputGroup(std::move(outputGroup));
    source->SetClip(clip);
    source->Play();
    // Without a device nothing sounds, and the object goes at the next frame's end.
    system->AddTemporary(*object);
    return object;
}

void AudioSource::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v("m_Clip", m_Clip);
    v("m_Volume", m_Volume);
    v("m_Loop", m_Loop);
    v("m_PlayOnEnable", m_PlayOnEnable);
    v("m_OutputGroup", m_OutputGroup);
    v("m_Spatial", m_Spatial);
    v("m_MinDistance", m_MinDistance);
    v("m_MaxDistance", m_MaxDistance);
}

ENGINE_REGISTER_COMPONENT(AudioSource)

}  // namespace engine

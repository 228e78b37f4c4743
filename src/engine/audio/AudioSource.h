#pragma once
// A sound emitter on a scene object. It plays its own clip (Play/Stop, looping or not) and any
// number of one-shots on top (PlayOneShot), each on its own voice, so they overlap each other and
// the clip. A spatial source sounds from its object's position, panned and fading with distance
// from the listener; a plain one sounds the same wherever it is (menus, the sound effects of the
// game that have no place). Stereo clips always play unpanned: OpenAL places only mono sound.
//
// Settings take effect on voices already sounding at the end of the frame; Play and PlayOneShot
// apply them at once. A source that is disabled, or whose object is inactive, is silent: it
// neither starts sounds nor keeps them.

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

#include <AL/al.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioMixer;
class AudioSystem;

class AudioSource : public Component {
public:
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& Clip() const { return m_Clip; }
    /// The clip Play starts; changing it stops the clip that plays (one-shots go on).
    void SetClip(std::shared_ptr<AudioClip> clip);
    /// 0 (silent) to 1 (the clip's own level).
    float Volume() const { return m_Volume; }
    void SetVolume(float volume);
    bool Loop() const { return m_Loop; }
    void SetLoop(bool loop);
    bool PlayOnEnable() const { return m_PlayOnEnable; }
    void SetPlayOnEnable(bool play) { m_PlayOnEnable = play; }
    /// The mixer group the source's sound goes through; empty: straight to the master.
    const std::string& OutputGroup() const { return m_OutputGroup; }
    void SetOutputGroup(std::string group) { m_OutputGroup = std::move(group); }
    bool Spatial() const { return m_Spatial; }
    void SetSpatial(bool spatial) { m_Spatial = spatial; }
    /// Distances (world units) between which a spatial sound fades: full volume up to the first,
    /// no further fading beyond the second.
    float MinDistance() const { return m_MinDistance; }
    float MaxDistance() const { return m_MaxDistance; }
    void SetDistances(float minDistance, float maxDistance);

    /// Starts the clip from its beginning (again, when it already plays).
    void Play();
    /// Stops the clip and every one-shot of this source.
    void Stop();
    /// The clip started by Play is sounding (or held by a pause of the game).
    bool IsPlaying() const;
    /// Seconds into the clip started by Play; 0 when it does not play.
    float PlaybackTime() const;

    /// Plays `clip` once at Volume() × `volumeScale`, overlapping whatever the source plays.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    /// One-shots of this source still sounding.
    int OneShotCount() const;

    /// Plays `clip` once from `position` on a temporary object with a spatial source (through the
    /// mixer group `outputGroup`), which is destroyed once the clip has ended. The object, or
    /// nullptr when nothing can play (no clip, no running world).
    static SceneObject* PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const Vec3& position,
                                        float volume = 1.0f, std::string outputGroup = {});

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;

    struct Voice {
        ALuint id = 0;
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1.0f;
    };

    /// The current audio system, registering this source with it on first use; nullptr when
    /// there is none or it has no device.
    AudioSystem* System();
    bool StartVoice(Voice& voice, const std::shared_ptr<AudioClip>& clip, float volumeScale, bool loop);
    void Configure(const Voice& voice, const AudioMixer& mixer) const;
    /// End of frame: settings and pose to the voices, ended one-shots let go.
    void Sync(const AudioMixer& mixer);
    /// Gives every voice back (to the system, when it still exists).
    void ReleaseVoices();
    /// The system closes first: its voices are gone with it.
    void ForgetSystem();

    // Designer fields.
    std::shared_ptr<AudioClip> m_Clip;
    float m_Volume = 1.0f;
    bool m_Loop = false;
    bool m_PlayOnEnable = false;
    std::string m_OutputGroup;
    bool m_Spatial = false;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 500.0f;

    AudioSystem* m_System = nullptr;
    Voice m_Main;
    std::vector<Voice> m_OneShots;
};

}  // namespace engine

#pragma once
// Plays the game's sound effects by type, within each type's limit of copies sounding at once.
// A sound without a place plays on the manager's own source; one with a place plays once from
// that world point. Each play takes a slot until its clip's length has passed.
//
// Music plays on a second source of the manager's: the loop of the run, the piece of the result.
// Effects go through the mixer group "SE", music through "BGM", so each can be switched off on
// its own (the settings do, on the mixer). A sound marked to duck the music (the win and lose
// stings) takes the music down for its length; it comes back with a short fade, never a jump.
//
// Slots are timed on the engine's unscaled clock: it ignores the game's time scale (a paused
// game still frees its slots as the clips end), it is the clock the silent device of headless
// runs mixes by (so the counts match what was mixed), and it stops while the application is
// in the background, as the sounds do.

#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "foundation/SingletonComponent.h"
#include "services/MusicParam.h"
#include "services/SEParam.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace forcerun {

class AudioManager : public SingletonComponent<AudioManager> {
public:
    struct PlayData {
        bool IsPlaying = false;
        SEParam::SEType SEType = SEParam::SEType::None;
        /// Seconds on the manager's clock (Now()) at which the sound ends.
        float EndTime = 0.0f;
    };

    /// The mixer groups of the effects and of the music.
    static constexpr std::string_view kSoundEffectGroup = "SE";
    static constexpr std::string_view kMusicGroup = "BGM";

    /// The manager of the loaded scenes, or nullptr, silently: for callers that play a sound
    /// when there is a manager to play it (buttons in any screen).
    static AudioManager* Find();

    /// Plays the sound of `seType`; with `position` once from that world point. Dropped when the
    /// type is at its limit; nothing plays for a type outside the list (logged) or without a clip.
    void PlaySE(SEParam::SEType seType, std::optional<engine::Vec3> position = std::nullopt);
    /// Sounds of `seType` started since the manager was made (dropped requests not counted).
    int PlayedCount(SEParam::SEType seType) const;

    /// Starts `musicType` (the play loop loops, the result piece plays once); the music that
    /// played stops. Asking for the music that already plays leaves it running. None stops it.
    void PlayMusic(MusicParam::MusicType musicType);
    MusicParam::MusicType CurrentMusic() const { return m_CurrentMusic; }
    /// The music's level now, ducking included (0 to 1, before the mixer).
    float MusicVolume() const;
    /// A sound that ducks the music is sounding.
    bool IsDucking() const { return Now() < m_DuckEndTime; }
    /// Slots of `seType` that are playing.
    int GetPlayingCount(SEParam::SEType seType) const;
    /// The first slot that is not playing, or nullptr.
    PlayData* SearchEmptyData();

    /// The clock slots are timed on: unscaled seconds since start-up.
    static float Now();

    const std::shared_ptr<SEParam>& GetSEParam() const { return m_SEParam; }
    void SetSEParam(std::shared_ptr<SEParam> param) { m_SEParam = std::move(param); }
    engine::AudioSource* GetAudioSource() const { return m_AudioSource.Get(); }
    engine::AudioSource* GetMusicSource() const { return m_MusicSource.Get(); }
    const std::shared_ptr<MusicParam>& GetMusicParam() const { return m_MusicParam; }
    void SetMusicParam(std::shared_ptr<MusicParam> param) { m_MusicParam = std::move(param); }
    const std::vector<PlayData>& PlayDataList() const { return m_PlayDataList; }

    void VisitFields(engine::FieldVisitor& v) override {
        SingletonComponent<AudioManager>::VisitFields(v);
        v("m_SEParam", m_SEParam);
        v("m_AudioSource", m_AudioSource);
        v("m_MusicParam", m_MusicParam);
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    /// Reads every clip of the designer data and puts it on the device, when the manager is made
    /// with its scene: the first pickup of a run must not wait for a file (nor grow the memory
    /// stages later).
    void Preload();
    /// The ducking's level follows its target at the designer's fade rate.
    void UpdateDucking(float unscaledDelta);

    std::shared_ptr<SEParam> m_SEParam;
    engine::Ref<engine::AudioSource> m_AudioSource;
    std::shared_ptr<MusicParam> m_MusicParam;
    std::vector<PlayData> m_PlayDataList;

    engine::Ref<engine::AudioSource> m_MusicSource;
    MusicParam::MusicType m_CurrentMusic = MusicParam::MusicType::None;
    // Until when (Now()) the music is held down, and how far down it is now, in dB (0 or less).
    float m_DuckEndTime = 0.0f;
    float m_DuckLevelDb = 0.0f;
    std::vector<int> m_PlayedCounts;
};

}  // namespace forcerun

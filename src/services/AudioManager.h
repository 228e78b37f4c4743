#pragma once
// Plays the game's sound effects by type, within each type's limit of copies sounding at once.
// A sound without a place plays on the manager's own source; one with a place plays once from
// that world point. Each play takes a slot until its clip's length has passed.
//
// Slots are timed on the engine's unscaled clock: it ignores the game's time scale (a paused
// game still frees its slots as the clips end), it is the clock the silent device of headless
// runs mixes by (so the counts match what was mixed), and it stops while the application is
// in the background, as the sounds do.

#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "foundation/SingletonComponent.h"
#include "services/SEParam.h"

#include <memory>
#include <optional>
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

    /// Plays the sound of `seType`; with `position` once from that world point. Dropped when the
    /// type is at its limit; nothing plays for a type outside the list (logged) or without a clip.
    void PlaySE(SEParam::SEType seType, std::optional<engine::Vec3> position = std::nullopt);
    /// Slots of `seType` that are playing.
    int GetPlayingCount(SEParam::SEType seType) const;
    /// The first slot that is not playing, or nullptr.
    PlayData* SearchEmptyData();

    /// The clock slots are timed on: unscaled seconds since start-up.
    static float Now();

    const std::shared_ptr<SEParam>& GetSEParam() const { return m_SEParam; }
    void SetSEParam(std::shared_ptr<SEParam> param) { m_SEParam = std::move(param); }
    engine::AudioSource* GetAudioSource() const { return m_AudioSource.Get(); }
    const std::vector<PlayData>& PlayDataList() const { return m_PlayDataList; }

    void VisitFields(engine::FieldVisitor& v) override {
        SingletonComponent<AudioManager>::VisitFields(v);
        v("m_SEParam", m_SEParam);
        v("m_AudioSource", m_AudioSource);
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    std::shared_ptr<SEParam> m_SEParam;
    engine::Ref<engine::AudioSource> m_AudioSource;
    std::vector<PlayData> m_PlayDataList;
};

}  // namespace forcerun

#pragma once
// Designer data of the sound effects: per sound type its clip, volume and how many copies may
// sound at once (assets/params/SEParam.json). The list is indexed by the type's number.

#include "engine/audio/AudioClip.h"
#include "engine/core/LazyAsset.h"
#include "engine/core/ParamAsset.h"
#include "engine/core/Reflection.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace forcerun {

class SEParam : public engine::ParamAsset {
public:
    enum class SEType : std::int32_t {
        None = 0,
        Rebellion = 1,
        Correct = 2,
        Attack = 3,
        Break = 4,
        Win = 5,
        Lose = 6,
        PickupGood = 7,
        PickupBad = 8,
        LevelUp = 9,
        LevelDown = 10,
        BossHit = 11,
        BossFall = 12,
        Button = 13,
        Start = 14,
        RunnerFall = 15,
    };

    struct SEData {
        SEData() = default;
        SEData(std::shared_ptr<engine::AudioClip> clip, float volume, int maxPlayingCount, bool ducksMusic = false)
            : m_Clip(std::move(clip)), m_Volume(volume), m_MaxPlayingCount(maxPlayingCount), m_DucksMusic(ducksMusic) {}

        /// The clip, read on first use (see LazyAsset); unset: the sound plays nothing.
        const engine::LazyAsset<engine::AudioClip>& Clip() const { return m_Clip; }
        /// 0 (silent) to 1 (the clip's own level), times the manager's source volume.
        float Volume() const { return m_Volume; }
        /// Copies of this sound that may sound at once; a request beyond it is dropped.
        int MaxPlayingCount() const { return m_MaxPlayingCount; }
        /// The music drops under this sound while it sounds (the win and lose stings).
        bool DucksMusic() const { return m_DucksMusic; }

        void VisitFields(engine::FieldVisitor& v) {
            v("m_Clip", m_Clip);
            v("m_Volume", m_Volume);
            v("m_MaxPlayingCount", m_MaxPlayingCount);
            v("m_DucksMusic", m_DucksMusic);
        }

        engine::LazyAsset<engine::AudioClip> m_Clip;
        float m_Volume = 1.0f;
        int m_MaxPlayingCount = 1;
        bool m_DucksMusic = false;
    };

    const std::vector<SEData>& SoundEffects() const { return m_SoundEffects; }
    void SetSoundEffects(std::vector<SEData> soundEffects) { m_SoundEffects = std::move(soundEffects); }

    /// The entry at index `seType`, or nullptr with "無効な番号です。SEType[<name or number>]" logged.
    const SEData* GetData(SEType seType) const;

    void VisitFields(engine::FieldVisitor& v) override {
        engine::ParamAsset::VisitFields(v);
        v("m_SoundEffects", m_SoundEffects);
    }

private:
    std::vector<SEData> m_SoundEffects;
};

}  // namespace forcerun

template <>
struct engine::EnumNames<forcerun::SEParam::SEType> {
    using E = forcerun::SEParam::SEType;
    static constexpr std::array<EnumEntry<E>, 16> Entries{{
        {E::None, "None"},
        {E::Rebellion, "Rebellion"},
        {E::Correct, "Correct"},
        {E::Attack, "Attack"},
        {E::Break, "Break"},
        {E::Win, "Win"},
        {E::Lose, "Lose"},
        {E::PickupGood, "PickupGood"},
        {E::PickupBad, "PickupBad"},
        {E::LevelUp, "LevelUp"},
        {E::LevelDown, "LevelDown"},
        {E::BossHit, "BossHit"},
        {E::BossFall, "BossFall"},
        {E::Button, "Button"},
        {E::Start, "Start"},
        {E::RunnerFall, "RunnerFall"},
    }};
};

#pragma once
// Designer data of the music (assets/params/MusicParam.json): the loop under the run, the short
// piece under the result screen, their level, and how the music gives way to the stings.

#include "engine/audio/AudioClip.h"
#include "engine/core/LazyAsset.h"
#include "engine/core/ParamAsset.h"
#include "engine/core/Reflection.h"

#include <array>
#include <cstdint>

namespace forcerun {

class MusicParam : public engine::ParamAsset {
public:
    enum class MusicType : std::int32_t { None = 0, Play = 1, Result = 2 };

    /// Played round and round from the start of the run (its ends meet without a seam).
    const engine::LazyAsset<engine::AudioClip>& PlayLoop() const { return m_PlayLoop; }
    /// Played once when the result shows.
    const engine::LazyAsset<engine::AudioClip>& ResultSting() const { return m_ResultSting; }
    /// 0 to 1: music sits under the effects.
    float Volume() const { return m_Volume; }
    /// Decibels the music drops by while a sound that ducks it plays (a negative number).
    float DuckDb() const { return m_DuckDb; }
    /// Seconds the music takes to go down and to come back: fast enough to clear the sting's
    /// attack, slow enough not to pump.
    float DuckFade() const { return m_DuckFade; }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::ParamAsset::VisitFields(v);
        v("m_PlayLoop", m_PlayLoop);
        v("m_ResultSting", m_ResultSting);
        v("m_Volume", m_Volume);
        v("m_DuckDb", m_DuckDb);
        v("m_DuckFade", m_DuckFade);
    }

    engine::LazyAsset<engine::AudioClip> m_PlayLoop;
    engine::LazyAsset<engine::AudioClip> m_ResultSting;
    float m_Volume = 0.5f;
    float m_DuckDb = -14.0f;
    float m_DuckFade = 0.12f;
};

}  // namespace forcerun

template <>
struct engine::EnumNames<forcerun::MusicParam::MusicType> {
    using E = forcerun::MusicParam::MusicType;
    static constexpr std::array<EnumEntry<E>, 3> Entries{{
        {E::None, "None"},
        {E::Play, "Play"},
        {E::Result, "Result"},
    }};
};

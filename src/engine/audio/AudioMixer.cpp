/*
 * Turns decibel settings into the linear factors that sources and the listener apply; levels are
 * clamped when stored and converted on each read.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

float AudioMixer::DbToGain(float db) {
    if (std::isnan(db) || db <= kSilenceDb)
        return 0.0f;
    return std::pow(10.0f, std::min(db, kMaxDb) / 20.0f);
}

float AudioMixer::GainToDb(float gain) {
    // The threshold also keeps zero and negative gains away from log10, and it meets the floor: 20
    // * log10(0.0001) is -80.
    if (std::isnan(gain) || gain <= 0.0001f)
        return kSilenceDb;
    return std::min(20.0f * std::log10(gain), kMaxDb);
}

float AudioMixer::Clamp(float db) {
    // A NaN from a broken slider mutes rather than blasting.
    if (std::isnan(db))
        return kSilenceDb;
    return std::clamp(db, kSilenceDb, kMaxDb);
}

float AudioMixer::GroupVolumeDb(std::string_view group) const {
    const auto it = m_GroupsDb.find(group);
    return it == m_GroupsDb.end() ? 0.0f : it->second;
}

void AudioMixer::SetGroupVolumeDb(std::string_view group, float db) {
    // The empty name means the master, so it never becomes a key in the map.
    if (group.empty()) {
        SetMasterVolumeDb(db);
        return;
    }
    m_GroupsDb.insert_or_assign(std::string(group), Clamp(db));
}

float AudioMixer::GroupGain(std::string_view group) const {
    return group.empty() ? 1.0f : DbToGain(GroupVolumeDb(group));
}

}  // namespace engine

#pragma once
// The mixer: a master volume and named output groups ("SE", "BGM", ...), each in decibels. A
// source names its group; its sound is scaled by the group's gain, and everything by the
// master's. -80 dB or below is silence; groups nobody has set are at 0 dB.

#include <map>
#include <string>
#include <string_view>

namespace engine {

class AudioMixer {
public:
    static constexpr float kSilenceDb = -80.0f;
    /// Loudest setting: +20 dB, ten times the clip's own level.
    static constexpr float kMaxDb = 20.0f;

    /// 10^(dB/20): 0 dB is 1, -6 dB about 0.5; -80 dB or below (and NaN) is 0.
    static float DbToGain(float db);
    /// The inverse, with gains of 0.0001 or less reading as -80 dB.
    static float GainToDb(float gain);

    float MasterVolumeDb() const { return m_MasterDb; }
    void SetMasterVolumeDb(float db) { m_MasterDb = Clamp(db); }
    float MasterGain() const { return DbToGain(m_MasterDb); }

    float GroupVolumeDb(std::string_view group) const;
    void SetGroupVolumeDb(std::string_view group, float db);
    /// The gain a source routed to `group` gets before the master; the empty name is the master
    /// alone (1).
    float GroupGain(std::string_view group) const;

private:
    static float Clamp(float db);

    float m_MasterDb = 0.0f;
    std::map<std::string, float, std::less<>> m_GroupsDb;
};

}  // namespace engine

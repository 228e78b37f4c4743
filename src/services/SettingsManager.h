#pragma once
// Holds the player's settings for the whole run: read from "settings.json" in the data folder
// when the start-up objects are made, applied at once (language, the mixer's effect and music
// groups, the vibration switch), and written again after every change, the same crash-safe way as
// the save (in the browser the data folder reaches IndexedDB through the same write). The save
// file is never touched from here.
//
// A missing or damaged file means the defaults, and a warning that names the file; a missing
// language means the system's, where the platform tells it and the game has it, else Japanese.

#include "engine/core/Event.h"
#include "foundation/SingletonComponent.h"
#include "services/SettingsData.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {
class AudioSystem;
}

namespace forcerun {

class SettingsManager : public SingletonComponent<SettingsManager> {
public:
    /// The manager of the run, or nullptr, silently (screens that may run without one).
    static SettingsManager* Find();

    const SettingsData& Settings() const { return m_Settings; }
    /// The language in use: the chosen one, else the default.
    std::string Language() const;

    void SetSoundEffectOn(bool on);
    void SetMusicOn(bool on);
    void SetVibrationOn(bool on);
    /// One of SettingsData::Languages(); anything else is refused (logged).
    void SetLanguage(std::string_view code);
    /// Remembers, in the file, that the first-run steering hint has done its job.
    void SetSteeringHintDone();

    /// Reads the file (defaults when it is missing or damaged, with a warning) and applies it.
    void LoadSettings();
    /// Writes the file; false (logged) when it cannot be written, the settings stay in effect.
    bool SaveSettings();

    /// The data folder / "settings.json".
    static std::filesystem::path GetSettingsPath();
    /// The system's first preferred language that the game has, else Japanese.
    static std::string DefaultLanguage();
    /// The language the settings file chose, else the default; read without a word, for a start
    /// that failed before any manager was made (its error screen speaks the player's language).
    static std::string StoredLanguage();

    /// Raised after any setting changed (and was applied).
    engine::Event<> OnChangedAction;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    /// Puts the settings into effect everywhere they act.
    void Apply();
    void ApplyMixer();
    void Changed();

    SettingsData m_Settings;
    // A file that had bytes and did not read: they are kept aside before the first write.
    bool m_HasUnreadBytes = false;
    // The audio system the mixer groups were last set on: a new one (a restarted device) gets
    // them again.
    engine::AudioSystem* m_AppliedAudio = nullptr;
};

}  // namespace forcerun

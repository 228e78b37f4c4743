#include "services/SettingsManager.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Vibration.h"
#include "engine/core/World.h"
#include "engine/platform/SystemLocale.h"
#include "engine/ui/text/Language.h"
#include "services/AudioManager.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(SettingsManager)

SettingsManager* SettingsManager::Find() {
    return engine::FindFirstObjectOfType<SettingsManager>();
}

std::filesystem::path SettingsManager::GetSettingsPath() {
    return engine::Files::PersistentDataPath() / "settings.json";
}

std::string SettingsManager::DefaultLanguage() {
    const auto& languages = SettingsData::Languages();
    for (const std::string& code : engine::SystemLocale::PreferredLanguages())
        if (std::find(languages.begin(), languages.end(), code) != languages.end())
            return code;
    return std::string(engine::Language::kDefault);
}

std::string SettingsManager::StoredLanguage() {
    SettingsData stored;
    std::string ignored;
    try {
        if (const std::optional<std::string> text = engine::Files::ReadAllText(GetSettingsPath(), &ignored))
            SettingsData::FromJson(*text, &stored, &ignored);  // damaged: the defaults, as LoadSettings reads it
    } catch (const std::exception&) {
        // No data folder: nothing was chosen.
    }
    return stored.m_Language.empty() ? DefaultLanguage() : stored.m_Language;
}

std::string SettingsManager::Language() const {
    return m_Settings.m_Language.empty() ? DefaultLanguage() : m_Settings.m_Language;
}

void SettingsManager::OnCreate() {
    SingletonComponent<SettingsManager>::OnCreate();
    LoadSettings();
}

void SettingsManager::OnUpdate() {
    if (engine::AudioSystem::Current() != m_AppliedAudio)
        ApplyMixer();
}

void SettingsManager::LoadSettings() {
    SettingsData loaded;
    try {
        const std::filesystem::path path = GetSettingsPath();
        engine::Files::RemoveStaleTemporaries(path);
        std::string error;
        const std::optional<std::string> text = engine::Files::ReadAllText(path, &error);
        if (!text) {
            engine::Log::Warning("Settings file \"{}\" not read ({}); the defaults are used", path.string(), error);
        } else if (std::string why; !SettingsData::FromJson(*text, &loaded, &why)) {
            engine::Log::Warning("Settings file \"{}\" is damaged ({}); the defaults are used", path.string(), why);
            m_HasUnreadBytes = !text->empty();
        }
    } catch (const std::exception& e) {
        // A data folder that cannot be made: play on with the defaults.
        engine::Log::Warning("Settings file not read: {}; the defaults are used", e.what());
        loaded = {};
    }
    m_Settings = std::move(loaded);
    Apply();
}

bool SettingsManager::SaveSettings() {
    // The one place the settings file is written.
    try {
        const std::filesystem::path path = GetSettingsPath();
        std::string error;
        if (m_HasUnreadBytes) {
            // As with the save: what did not read is copied aside before it is written over.
            const std::optional<std::filesystem::path> kept = engine::Files::KeepAside(path, &error);
            if (!kept) {
                engine::Log::Repeating(engine::LogLevel::Error,
                                       fmt::format("Settings not saved: the file that did not read is not written "
                                                   "over until its bytes are kept aside: {}",
                                                   error));
                return false;
            }
            engine::Log::Warning("Settings file \"{}\" did not read; its bytes are kept in \"{}\"", path.string(),
                                 kept->string());
            m_HasUnreadBytes = false;
        }
        if (engine::Files::WriteAllTextAtomic(path, m_Settings.ToJson(), &error))
            return true;
        engine::Log::Error("Settings not saved: {}", error.empty() ? "cannot write \"" + path.string() + "\"" : error);
    } catch (const std::exception& e) {
        engine::Log::Error("Settings not saved: {}", e.what());
    }
    return false;
}

void SettingsManager::Apply() {
    const std::string language = Language();
    if (engine::Language::Current() != language)
        engine::Language::Set(language);
    engine::Vibration::SetEnabled(m_Settings.m_IsVibrationOn);
    ApplyMixer();
}

void SettingsManager::ApplyMixer() {
    engine::AudioSystem* audio = engine::AudioSystem::Current();
    m_AppliedAudio = audio;
    if (audio == nullptr)
        return;
    engine::AudioMixer& mixer = audio->Mixer();
    mixer.SetGroupVolumeDb(AudioManager::kSoundEffectGroup,
                           m_Settings.m_IsSoundEffectOn ? 0.0f : engine::AudioMixer::kSilenceDb);
    mixer.SetGroupVolumeDb(AudioManager::kMusicGroup, m_Settings.m_IsMusicOn ? 0.0f : engine::AudioMixer::kSilenceDb);
}

void SettingsManager::Changed() {
    Apply();
    SaveSettings();
    OnChangedAction.Invoke();
}

void SettingsManager::SetSoundEffectOn(bool on) {
    m_Settings.m_IsSoundEffectOn = on;
    Changed();
}

void SettingsManager::SetMusicOn(bool on) {
    m_Settings.m_IsMusicOn = on;
    Changed();
}

void SettingsManager::SetVibrationOn(bool on) {
    m_Settings.m_IsVibrationOn = on;
    Changed();
}

void SettingsManager::SetSteeringHintDone() {
    if (m_Settings.m_IsSteeringHintDone)
        return;
    m_Settings.m_IsSteeringHintDone = true;
    Changed();
}

void SettingsManager::SetLanguage(std::string_view code) {
    const auto& languages = SettingsData::Languages();
    if (std::find(languages.begin(), languages.end(), code) == languages.end()) {
        engine::Log::Error("SettingsManager: \"{}\" is not a language of the game; the language stays", code);
        return;
    }
    m_Settings.m_Language = std::string(code);
    Changed();
}

}  // namespace forcerun

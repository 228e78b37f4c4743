#include "services/SettingsData.h"

#include "engine/core/Json.h"
#include "engine/core/RecordJson.h"

#include <algorithm>

namespace forcerun {

const std::vector<std::string>& SettingsData::Languages() {
    static const std::vector<std::string> languages = {"ja", "en"};
    return languages;
}

std::string SettingsData::ToJson() const {
    SettingsData copy = *this;
    return engine::WriteJson(copy).dump(2) + "\n";
}

bool SettingsData::FromJson(std::string_view text, SettingsData* out, std::string* why) {
    *out = SettingsData();
    std::string error;
    const auto json = engine::ParseJson(text, "settings.json", &error);
    if (!json) {
        *why = error;
        return false;
    }
    if (!json->is_object()) {
        *why = "not a JSON object";
        return false;
    }
    // All or nothing: half a file read would mix the player's choices with defaults unseen.
    SettingsData read;
    if (!engine::ReadJson(read, *json, "settings.json", &error, engine::UnknownKeys::Ignore)) {
        *why = error;
        return false;
    }
    const auto& languages = Languages();
    if (!read.m_Language.empty() &&
        std::find(languages.begin(), languages.end(), read.m_Language) == languages.end()) {
        *why = "m_Language \"" + read.m_Language + "\" is not a language of the game";
        return false;
    }
    *out = std::move(read);
    return true;
}

}  // namespace forcerun

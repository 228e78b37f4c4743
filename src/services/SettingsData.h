#pragma once
// The player's settings: sound effects, music and vibration on or off, the language, and the
// first-run hints already seen. Kept in
// their own file, "settings.json" in the data folder, apart from the save, so that changing a
// setting never touches the progress. Stored as JSON, keys in declaration order.

#include "engine/core/Reflection.h"

#include <string>
#include <string_view>
#include <vector>

namespace forcerun {

struct SettingsData {
    bool m_IsSoundEffectOn = true;
    bool m_IsMusicOn = true;
    bool m_IsVibrationOn = true;
    /// "ja" or "en"; empty: not chosen yet, the system's language decides.
    std::string m_Language;
    /// The first-run steering hint was dismissed by a drag: it never shows again. A file from
    /// before the hint lacks the key and reads as not seen.
    bool m_IsSteeringHintDone = false;

    void VisitFields(engine::FieldVisitor& v) {
        v("m_IsSoundEffectOn", m_IsSoundEffectOn);
        v("m_IsMusicOn", m_IsMusicOn);
        v("m_IsVibrationOn", m_IsVibrationOn);
        v("m_Language", m_Language);
        v("m_IsSteeringHintDone", m_IsSteeringHintDone);
    }

    /// The file's text: one JSON object, indented for a person who opens it.
    std::string ToJson() const;
    /// Reads a settings file's text. Text that does not parse, is not an object or holds a value
    /// of the wrong type or a language the game does not have gives the defaults, false, and the
    /// reason in `*why`; keys the game does not know are ignored (a newer version's file).
    static bool FromJson(std::string_view text, SettingsData* out, std::string* why);

    /// The languages the game has texts for, in the order the settings offer them.
    static const std::vector<std::string>& Languages();

    friend bool operator==(const SettingsData&, const SettingsData&) = default;
};

}  // namespace forcerun

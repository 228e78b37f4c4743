#pragma once
// Player-facing texts by key, one designer file per language: "lang/<code>.json", a flat object of
// key to UTF-8 text ({"ready.tap_to_start": "タップでスタート"}). The game picks the language; the
// engine only looks texts up in it, so screens and code name keys and never carry the words.
//
// A key the file lacks (or a file that does not load) shows the key itself, so a gap is visible on
// screen, and is logged once per key and language (the log counts repeats). Texts may hold
// fmt-style slots ("Lv {}"), filled by Format.

#include "engine/core/Event.h"

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace engine {

class Language {
public:
    /// The language shipped as the default: Japanese, the game's first audience.
    static constexpr std::string_view kDefault = "ja";

    /// The language code in use ("ja", "en").
    static const std::string& Current();
    /// Switches the language; texts that name keys refresh through OnChanged.
    static void Set(std::string_view code);

    /// The text of `key` in the current language, or the key itself when it has none.
    static std::string Get(std::string_view key);
    /// Whether the current language has a text for `key` (no log).
    static bool Has(std::string_view key);

    /// The text of `key` with its slots filled. A text whose slots do not match the arguments is
    /// logged and shown unfilled rather than thrown out of a frame.
    template <typename... Args>
    static std::string Format(std::string_view key, const Args&... args) {
        const std::string pattern = Get(key);
        try {
            return fmt::format(fmt::runtime(pattern), args...);
        } catch (const fmt::format_error& e) {
            LogBadPattern(key, e.what());
            return pattern;
        }
    }

    /// Raised after the language changed.
    static Event<>& OnChanged();

private:
    static void LogBadPattern(std::string_view key, const char* why);
};

}  // namespace engine

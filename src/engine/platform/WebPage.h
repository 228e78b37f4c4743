#pragma once
// What the browser page hands the game besides its canvas and command line (web/shell.html):
//   - the safe area: the page reads CSS env(safe-area-inset-*) and calls
//     Module._forcerun_web_set_safe_insets(top, right, bottom, left, cssWidth, cssHeight) in CSS
//     pixels, at start and whenever they may change (resize, rotation). The insets become the
//     screen's safe area exactly as --safe-area does on the desktop (Screen::SetSafeAreaOverride),
//     scaled to the drawable and redone when the drawable's size changes;
//   - sound: browsers start Web Audio suspended until the player touches the page, so the audio
//     contexts behind Emscripten's OpenAL are resumed on the first touch, click or key, and again
//     on the next one whenever the browser suspends them later;
//   - a start that failed: its line goes to Module.onStartFailure(line), and the page shows it in
//     its own element once the run has ended (at once, when the game cannot draw its own screen).
// Compiled only under Emscripten.

#ifdef __EMSCRIPTEN__

#include "engine/core/Screen.h"

#include <optional>
#include <string>

namespace engine::WebPage {

/// Insets of the page's viewport in CSS pixels, with the viewport's size.
struct SafeInsets {
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float left = 0.0f;
    float cssWidth = 0.0f;
    float cssHeight = 0.0f;
};

/// The safe area in the drawable's pixels from the bottom-left, rounded inwards; nullopt when
/// the insets leave the whole screen (or the viewport has no size yet).
std::optional<ScreenRect> SafeAreaFromInsets(const SafeInsets& insets, int drawableWidth, int drawableHeight);

/// Hands the failed start's line to the page (its plain-text element).
void ShowStartFailure(const std::string& why);

}  // namespace engine::WebPage

#endif

#ifdef __EMSCRIPTEN__

#include "engine/platform/WebPage.h"

#include "engine/core/Application.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine::WebPage {

std::optional<ScreenRect> SafeAreaFromInsets(const SafeInsets& insets, int drawableWidth, int drawableHeight) {
    if (insets.cssWidth <= 0.0f || insets.cssHeight <= 0.0f || drawableWidth <= 0 || drawableHeight <= 0)
        return std::nullopt;
    if (insets.top <= 0.0f && insets.right <= 0.0f && insets.bottom <= 0.0f && insets.left <= 0.0f)
        return std::nullopt;
    // The drawable may be scaled from the CSS size by more than the pixel ratio (or less, when the
    // build caps it), so each axis is scaled by what it really is.
    const float scaleX = static_cast<float>(drawableWidth) / insets.cssWidth;
    const float scaleY = static_cast<float>(drawableHeight) / insets.cssHeight;
    const auto w = static_cast<float>(drawableWidth);
    const auto h = static_cast<float>(drawableHeight);
    // Rounded inwards: a pixel under the notch is worse than a pixel of margin.
    const float x0 = std::clamp(std::ceil(std::max(insets.left, 0.0f) * scaleX), 0.0f, w);
    const float x1 = std::clamp(std::floor(w - std::max(insets.right, 0.0f) * scaleX), x0, w);
    // CSS measures from the top; the screen from the bottom.
    const float y0 = std::clamp(std::ceil(std::max(insets.bottom, 0.0f) * scaleY), 0.0f, h);
    const float y1 = std::clamp(std::floor(h - std::max(insets.top, 0.0f) * scaleY), y0, h);
    return ScreenRect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine::WebPage

namespace {

// As text, never as markup: the line quotes file names and values as they are.
EM_JS(void, forcerun_web_show_start_failure, (const char* why), {
    if (Module['onStartFailure'])
        Module['onStartFailure'](UTF8ToString(why));
});

engine::WebPage::SafeInsets g_Insets;

void ApplySafeArea() {
    engine::Screen::SetSafeAreaOverride(
        engine::WebPage::SafeAreaFromInsets(g_Insets, engine::Screen::Width(), engine::Screen::Height()));
}

// Resumes every suspended context on a gesture. Chrome counts touchend and pointerup as the
// gesture, not touchstart, which is why Emscripten's own once-only touchstart resume is not
// enough; and the listeners stay, since a phone suspends the sound again (Safari "interrupts" it
// for a call or a trip to another app) and only the next touch may bring it back.
EM_JS(void, forcerun_web_install_audio_unlock, (), {
    var resume = function() {
        if (typeof AL === "undefined" || !AL.contexts)
            return;
        for (var id in AL.contexts) {
            var context = AL.contexts[id];
            var audio = context && context.audioCtx;
            if (audio && (audio.state === "suspended" || audio.state === "interrupted"))
                audio.resume().catch(function() {});
        }
    };
    ["touchend", "pointerup", "mousedown", "keydown", "click"].forEach(function(name) {
        document.addEventListener(name, resume, { capture: true, passive: true });
    });
});

void InstallPageHooks() {
    forcerun_web_install_audio_unlock();
    // The drawable follows the window; the safe area follows the drawable. Raised again by the
    // override itself, which then finds nothing changed and stops.
    engine::Screen::OnChanged().Add(std::function<void()>(&ApplySafeArea));
    ApplySafeArea();
}

}  // namespace

// Once the window has its size, before the first frame lays out the UI.
ENGINE_STARTUP_HOOK(InstallPageHooks)

extern "C" EMSCRIPTEN_KEEPALIVE void forcerun_web_set_safe_insets(float top, float right, float bottom, float left,
                                                                  float cssWidth, float cssHeight) {
    g_Insets = engine::WebPage::SafeInsets{top, right, bottom, left, cssWidth, cssHeight};
    ApplySafeArea();
}

void engine::WebPage::ShowStartFailure(const std::string& why) {
    forcerun_web_show_start_failure(why.c_str());
}

#endif

// Vibration in the browser: navigator.vibrate where the browser has it on a touch screen (most
// phone browsers; not Safari, not desktops). Installed before main, as the browser's save hook is. Compiled only
// under Emscripten; desktop builds keep the engine's default of no vibrator.
#ifdef __EMSCRIPTEN__

#include "engine/core/Vibration.h"

#include <emscripten.h>

#include <memory>

namespace {

// Desktop browsers have the call too, with nothing to vibrate: a touch screen is the sign of a
// device that can, so a laptop is not offered a switch that does nothing.
EM_JS(int, forcerun_web_can_vibrate, (), {
    if (typeof navigator === "undefined" || typeof navigator.vibrate !== "function")
        return 0;
    return (navigator.maxTouchPoints || 0) > 0 ? 1 : 0;
});

// Before the player has touched the page the browser refuses the call and writes an
// intervention to the console each time, so it is not made until the page has been activated.
EM_JS(void, forcerun_web_vibrate, (int milliseconds), {
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive)
        return;
    try {
        navigator.vibrate(milliseconds);
    } catch (e) {
    }
});

class WebVibrator : public engine::IVibrator {
public:
    bool CanVibrate() const override { return forcerun_web_can_vibrate() != 0; }
    void Vibrate(int milliseconds) override { forcerun_web_vibrate(milliseconds); }
};

[[maybe_unused]] const bool g_IsInstalled = [] {
    engine::Vibration::SetVibrator(std::make_unique<WebVibrator>());
    return true;
}();

}  // namespace

#endif

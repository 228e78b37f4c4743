#include "engine/platform/MainLoop.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

#include <exception>
#include <memory>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten/em_js.h>
#include <emscripten/html5.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

namespace {

// The page hears that the run is over through the hook emscripten programs call on exit; the
// runtime itself stays, as the page may still show the last frame.
EM_JS(void, TellPageRunEnded, (int status), {
    if (Module['onExit'])
        Module['onExit'](status);
});

struct PageLoop {
    std::function<bool()> turn;
    std::function<int()> finish;
    // The time the next turn is due, in the page's milliseconds; 0 before the first.
    double due = 0.0;
};

// The game asks for a frame rate (60); a display that refreshes faster (a 120 Hz phone) lets some
// of its animation frames pass without a turn, as the desktop's frame limiter sleeps. Turns are due
// whole periods apart, so the average holds; a quarter period of slack keeps a display at the
// target rate from skipping frames that come a little early.
bool TurnIsDue(PageLoop& loop, double timeMs) {
    const int rate = Application::TargetFrameRate();
    if (rate <= 0)
        return true;
    const double period = 1000.0 / rate;
    if (loop.due != 0.0 && timeMs < loop.due - period / 4)
        return false;
    // After a stall (a hidden page gets no frames) the schedule starts again from now.
    loop.due = loop.due == 0.0 || timeMs > loop.due + period ? timeMs + period : loop.due + period;
    return true;
}

// One animation frame of the page: one turn of the run. Nothing may escape into the browser, so
// whatever the frame throws ends the run as the desktop's main would.
EM_BOOL PageFrame(double timeMs, void* userData) {
    auto* loop = static_cast<PageLoop*>(userData);
    if (!TurnIsDue(*loop, timeMs))
        return EM_TRUE;
    bool goesOn = false;
    try {
        goesOn = loop->turn();
    } catch (const std::exception& e) {
        Log::Error("fatal error: {}", e.what());
    }
    if (goesOn)
        return EM_TRUE;
    int status = 1;
    try {
        status = loop->finish();
    } catch (const std::exception& e) {
        Log::Error("fatal error: {}", e.what());
    }
    Log::Info("the run ended with status {}", status);
    delete loop;
    TellPageRunEnded(status);
    return EM_FALSE;
}

}  // namespace

int RunMainLoop(std::function<bool()> turn, std::function<int()> finish) {
    auto loop = std::make_unique<PageLoop>(PageLoop{std::move(turn), std::move(finish)});
    // The page owns the loop from here; the loop's state goes with its last frame.
    emscripten_request_animation_frame_loop(&PageFrame, loop.release());
    return 0;
}

#else

int RunMainLoop(std::function<bool()> turn, std::function<int()> finish) {
    while (turn()) {
    }
    return finish();
}

#endif

}  // namespace engine

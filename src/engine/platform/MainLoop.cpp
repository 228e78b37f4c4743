#include "engine/platform/MainLoop.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/FramePacer.h"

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
    FramePacer pacer;
};

// One animation frame of the page: one turn of the run. Nothing may escape into the browser, so
// whatever the frame throws ends the run as the desktop's main would.
EM_BOOL PageFrame(double timeMs, void* userData) {
    auto* loop = static_cast<PageLoop*>(userData);
    // With vertical sync asked for, every refresh is a frame; otherwise the game's frame rate
    // holds (the start-up sets 60 with vertical sync off).
    const int rate = Application::VSyncCount() > 0 ? 0 : Application::TargetFrameRate();
    if (!loop->pacer.IsDue(timeMs, rate))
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
    auto loop = std::make_unique<PageLoop>();
    loop->turn = std::move(turn);
    loop->finish = std::move(finish);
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

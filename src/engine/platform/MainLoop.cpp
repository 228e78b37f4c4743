#include "engine/platform/MainLoop.h"

#include "engine/core/Log.h"

#include <exception>
#include <memory>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

namespace {

struct PageLoop {
    std::function<bool()> turn;
    std::function<int()> finish;
};

// One animation frame of the page: one turn of the run. Nothing may escape into the browser, so
// whatever the frame throws ends the run as the desktop's main would.
EM_BOOL PageFrame(double /*timeMs*/, void* userData) {
    auto* loop = static_cast<PageLoop*>(userData);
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

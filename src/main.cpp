// forcerun: reads the command line, then plays the game until the run ends.

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/FrameHosts.h"
#include "engine/core/Screen.h"
#include "game/autoplay/AutoPlayer.h"

#include <fmt/format.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <utility>
#include <variant>

#if FORCERUN_DEBUG_MENU
#include "debug_menu/DebugMenuStartup.h"

namespace {
// Development builds carry the debug menu in every scene (the FORCERUN_DEBUG_MENU option).
void StartDebugMenu() {
    forcerun::InstallDebugMenu();
}
}  // namespace
ENGINE_STARTUP_HOOK(StartDebugMenu)
#endif

namespace {

int RunGame(int argc, char** argv) {
    auto result = engine::ParseCommandLine(argc, argv);
    if (const auto* error = std::get_if<engine::CommandLineError>(&result)) {
        fmt::print(stderr, "{}\n\n{}", error->message, engine::Usage());
        return 2;
    }
    const auto& parsed = std::get<engine::ParsedCommandLine>(result);
    if (parsed.showHelp) {
        fmt::print(stdout, "{}", engine::Usage());
        return 0;
    }

    // The engine carries the policy's name; the game knows which names there are.
    if (!parsed.settings.autoplay.empty() && !forcerun::AutoPlayer::ParsePolicy(parsed.settings.autoplay)) {
        fmt::print(stderr, "forcerun: --autoplay: '{}' is not a policy (best, worst or random)\n\n{}",
                   parsed.settings.autoplay, engine::Usage());
        return 2;
    }

    engine::AppSettings settings = parsed.settings;
    // Set before anything is logged, so --log-level covers the lines below too.
    engine::Log::SetLevel(settings.logLevel);
    const bool screenshot = !settings.screenshotPath.empty();
    if (screenshot && settings.frames >= 0 && settings.frames < settings.screenshotFrame) {
        fmt::print(stderr, "forcerun: --screenshot-frame: frame {} comes after the last frame ({})\n\n{}",
                   settings.screenshotFrame, settings.frames, engine::Usage());
        return 2;
    }

    std::unique_ptr<engine::IFrameHost> host;
    const engine::ScreenshotRequest* shot = nullptr;
    if (!settings.headless) {
        std::string reason;
        auto window = engine::WindowHost::Create(settings, &reason);
        if (window) {
            shot = &window->Screenshot();
            host = std::move(window);
        } else {
            engine::Log::Info("no window: {}; running headless", reason);
            settings.headless = true;
        }
    }
    if (settings.headless) {
        // Cameras, input and UI read the screen's size; a headless run has the size it was given.
        engine::Screen::SetSize(settings.width, settings.height);
        if (screenshot) {
            std::string reason;
            auto offscreen = engine::OffscreenHost::Create(
                settings.width, settings.height, settings.screenshotPath, settings.screenshotFrame, &reason);
            if (!offscreen) {
                engine::Log::Error("no offscreen context for the screenshot: {}", reason);
                return 1;
            }
            shot = &offscreen->Screenshot();
            host = std::move(offscreen);
            // A headless screenshot run has done its job once the frame is written.
            if (settings.frames < 0)
                settings.frames = settings.screenshotFrame;
        }
        // Nobody can close a run without a window, so it must end by itself.
        if (settings.frames < 0)
            settings.frames = engine::kDefaultHeadlessFrames;
    }

    int status = 0;
    {
        engine::Application app(std::move(settings));
        app.SetFrameHost(host.get());
        status = app.Run();
    }
    if (status == 0 && shot != nullptr) {
        if (shot->GetState() == engine::ScreenshotRequest::State::Failed)
            return 1;
        if (shot->GetState() == engine::ScreenshotRequest::State::Waiting) {
            engine::Log::Error("the run ended before the screenshot frame");
            return 1;
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Whatever escapes the game ends the process with a message, never with an abort.
    try {
        return RunGame(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "forcerun: fatal error: %s\n", e.what());
    } catch (...) {
        std::fputs("forcerun: fatal error of unknown kind\n", stderr);
    }
    return 1;
}

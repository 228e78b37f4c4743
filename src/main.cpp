// forcerun: reads the command line, then plays the game until the run ends.

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/FrameHosts.h"
#include "engine/platform/MainLoop.h"
#include "engine/core/Screen.h"
#include "engine/render/FrameCapture.h"
#include "engine/ui/text/Language.h"
#include "game/autoplay/AutoPlayer.h"
#include "services/SettingsManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <utility>
#include <variant>

#if FORCERUN_DEBUG_MENU
#include "debug_menu/DebugMenuStartup.h"
#include "debug_menu/LiveReloadSetup.h"

namespace {
// Development builds carry the debug menu in every scene (the FORCERUN_DEBUG_MENU option), unless
// the run leaves it out for pictures, and watch the assets folder when the run asks for it.
void StartDebugMenu() {
    engine::Application* app = engine::Application::Current();
    if (app == nullptr || app->Settings().debugMenu)
        forcerun::InstallDebugMenu();
    if (app != nullptr)
        forcerun::InstallLiveReload(*app);
}
}  // namespace
ENGINE_STARTUP_HOOK(StartDebugMenu)
#endif

namespace {

// What a run keeps while it plays. In the browser the page's loop plays it after main returned,
// so it lives on the heap with the loop rather than on main's stack.
struct GameRun {
    std::unique_ptr<engine::FrameCapture> capture;
    std::unique_ptr<engine::IFrameHost> host;
    const engine::ScreenshotRequest* shot = nullptr;
    std::unique_ptr<engine::Application> app;
};

// After the last frame: the application goes, then what it was asked to write is checked.
int FinishRun(GameRun& run, int status) {
    run.app.reset();
    // Written whatever the run's status: frames a window showed before it was closed are kept.
    if (run.capture && !run.capture->Finish() && status == 0)
        status = 1;
    if (status == 0 && run.shot != nullptr) {
        if (run.shot->GetState() == engine::ScreenshotRequest::State::Failed)
            return 1;
        if (run.shot->GetState() == engine::ScreenshotRequest::State::Waiting) {
            engine::Log::Error("the run ended before the screenshot frame");
            return 1;
        }
    }
    return status;
}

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
#if !FORCERUN_DEBUG_MENU
    if (settings.watchAssets.value_or(false))
        engine::Log::Warning("--watch: this build has no live reload (it comes with FORCERUN_DEBUG_MENU)");
#endif
    const bool screenshot = !settings.screenshotPath.empty();
    if (screenshot && settings.frames >= 0 && settings.frames < settings.screenshotFrame) {
        fmt::print(stderr, "forcerun: --screenshot-frame: frame {} comes after the last frame ({})\n\n{}",
                   settings.screenshotFrame, settings.frames, engine::Usage());
        return 2;
    }

    auto run = std::make_shared<GameRun>();
    std::unique_ptr<engine::FrameCapture>& capture = run->capture;
    if (!settings.capturePath.empty()) {
        if (settings.frames >= 0 && settings.frames < settings.captureFrom) {
            fmt::print(stderr, "forcerun: --capture-from: frame {} comes after the last frame ({})\n\n{}",
                       settings.captureFrom, settings.frames, engine::Usage());
            return 2;
        }
        // Opened before the run, so a folder that cannot take the file is a bad command line
        // rather than a whole run played for nothing.
        std::string reason;
        capture = engine::FrameCapture::Open(
            engine::CaptureSettings{settings.capturePath, settings.captureFrom, settings.captureFrames,
                                    settings.captureEvery, settings.captureWidth},
            &reason);
        if (!capture) {
            fmt::print(stderr, "forcerun: --capture: {}\n\n{}", reason, engine::Usage());
            return 2;
        }
    }

    std::unique_ptr<engine::IFrameHost>& host = run->host;
    const engine::ScreenshotRequest*& shot = run->shot;
    if (!settings.headless) {
        std::string reason;
        auto window = engine::WindowHost::Create(settings, &reason);
        if (window) {
            shot = &window->Screenshot();
            window->SetCapture(capture.get());
            host = std::move(window);
        } else {
            engine::Log::Info("no window: {}; running headless", reason);
            settings.headless = true;
        }
    }
    if (settings.headless) {
        // Cameras, input and UI read the screen's size; a headless run has the size it was given.
        engine::Screen::SetSize(settings.width, settings.height);
        if (screenshot || capture) {
            std::string reason;
            auto offscreen = engine::OffscreenHost::Create(
                settings.width, settings.height, settings.screenshotPath, settings.screenshotFrame, &reason);
            if (!offscreen) {
                engine::Log::Error("no offscreen context for the {}: {}", screenshot ? "screenshot" : "capture",
                                   reason);
                return 1;
            }
            shot = &offscreen->Screenshot();
            offscreen->SetCapture(capture.get());
            host = std::move(offscreen);
            // A headless screenshot or capture run has done its job once its last frame is drawn;
            // a capture without an end plays the usual headless length.
            if (settings.frames < 0) {
                const int captureEnd = !capture ? 0
                                       : capture->LastFrame() >= 0
                                           ? capture->LastFrame()
                                           : std::max(engine::kDefaultHeadlessFrames, settings.captureFrom);
                settings.frames = std::max(screenshot ? settings.screenshotFrame : 0, captureEnd);
            }
        }
        // Nobody can close a run without a window, so it must end by itself.
        if (settings.frames < 0)
            settings.frames = engine::kDefaultHeadlessFrames;
    }

    run->app = std::make_unique<engine::Application>(std::move(settings));
    run->app->SetFrameHost(host.get());
    const bool started = run->app->Start();
    // A start can fail before the settings are read (a broken scene list or start-up template):
    // its error screen still speaks the language the player chose.
    if (!started && forcerun::SettingsManager::Find() == nullptr)
        engine::Language::Set(forcerun::SettingsManager::StoredLanguage());
    // The same frames whoever turns the loop: this program on the desktop, the page in a browser.
    // A start that failed plays nothing, but the window still shows why until it is closed.
    return engine::RunMainLoop([run, started] { return started ? run->app->Tick() : run->app->ShowStartFailure(); },
                               [run, started] { return FinishRun(*run, started ? run->app->ExitStatus() : 1); });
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

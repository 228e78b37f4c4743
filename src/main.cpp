// forcerun: reads the command line, then plays the game until the run ends.

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/CommandLine.h"

#include <fmt/format.h>

#include <cstdio>
#include <exception>
#include <utility>
#include <variant>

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

    engine::AppSettings settings = parsed.settings;
    // Set before anything is logged, so --log-level covers the lines below too.
    engine::Log::SetLevel(settings.logLevel);
    if (!settings.headless) {
        engine::Log::Info("there is no window yet; running headless");
        settings.headless = true;
    }
    // Nobody can close a run without a window, so it must end by itself.
    if (settings.frames < 0)
        settings.frames = engine::kDefaultHeadlessFrames;

    engine::Application app(std::move(settings));
    return app.Run();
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

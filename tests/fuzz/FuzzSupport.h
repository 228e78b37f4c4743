#pragma once
// What every fuzz target shares: a world on the shipped assets for loaders that look other assets
// up, a log that only captures (stderr stays libFuzzer's), and checks that stop the run with a
// report, so that a broken promise counts as a crash and its input is kept.

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Utf8.h"
#include "engine/core/World.h"
#include "engine/platform/FrameHosts.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace forcerun::fuzz {

[[noreturn]] inline void Fail(std::string_view what, std::string_view detail = {}) {
    std::fprintf(stderr, "fuzz check failed: %.*s\n%.*s\n", static_cast<int>(what.size()), what.data(),
                 static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline void Check(bool ok, std::string_view what, std::string_view detail = {}) {
    if (!ok)
        Fail(what, detail);
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Captures still see every line; stderr is left to libFuzzer's own reports (and millions of
/// refusals written there would slow every target down).
inline const bool g_QuietConsole = (engine::Log::SetConsoleOutput(false), true);

/// Called once from LLVMFuzzerInitialize. The world lives for the whole run (libFuzzer ends the
/// process with exit, so it is left to the system rather than torn down mid-exit).
inline engine::World& StartWorld() {
    static engine::World* world = new engine::World(engine::Application::DefaultAssetsRoot());
    return *world;
}

/// One frame of the world's own phases over what the input made: start, update, coroutines and
/// late update (physics, animation and drawing belong to the application, which is not here).
inline void RunFrame(engine::World& world) {
    world.RunStartPhase();
    world.RunUpdatePhase();
    world.RunCoroutinePhase();
    world.RunLateUpdatePhase();
}

/// A whole application for targets whose inputs make objects: physics, animation, drawing into
/// an offscreen target (every frame), the UI and audio on the loopback device all take part, so
/// that a template that would crash a collider, a mesh or a sound is tried too. Started once
/// from LLVMFuzzerInitialize and kept for the run, like StartWorld's world. The boot scene and
/// its start-up objects go with the first ClearWorld.
inline engine::Application& StartApplication() {
    static engine::Application* app = [] {
        engine::AppSettings settings;
        settings.headless = true;
        settings.width = 180;
        settings.height = 320;
        settings.dataDir = std::filesystem::temp_directory_path() / "forcerun-fuzz-data";
        engine::Screen::SetSize(settings.width, settings.height);
        auto* application = new engine::Application(settings);
        std::string error;
        static std::unique_ptr<engine::OffscreenHost> host =
            engine::OffscreenHost::Create(settings.width, settings.height, {}, 1, &error);
        // Without EGL (a machine with no Mesa) the frames still run, undrawn.
        if (host) {
            host->SetRenderEveryFrame(true);
            application->SetFrameHost(host.get());
        }
        Check(application->Start(), "the shipped game does not start", application->StartFailure());
        return application;
    }();
    return *app;
}

/// One whole frame of the application over what the input made.
inline void RunWholeFrame(engine::Application& app) {
    app.Step();
    Check(app.StartFailure().empty(), "an input stopped the application", app.StartFailure());
}

/// Destroys everything the input made, survivors of scene switches included, so that no input
/// leaves anything for the next one.
inline void ClearWorld(engine::World& world) {
    for (engine::Scene* scene : {&world.ActiveScene(), &world.PersistentScene()}) {
        for (std::size_t i = 0; i < scene->RootCount(); ++i)
            world.Destroy(scene->Root(i));
    }
    world.RunEndOfFramePhase();
    Check(world.ActiveScene().RootCount() == 0 && world.PersistentScene().RootCount() == 0,
          "destroyed objects stayed in the world");
}

/// Captures one input's log; on leaving, every line must be UTF-8 whatever the input held.
class LogCheck {
public:
    LogCheck() = default;
    LogCheck(const LogCheck&) = delete;
    LogCheck& operator=(const LogCheck&) = delete;
    ~LogCheck() {
        for (const engine::LogLine& line : m_Capture.Lines())
            Check(engine::Utf8::IsValid(line.text), "a log line that is not UTF-8", line.text);
    }

    std::size_t Errors() const { return m_Capture.Texts(engine::LogLevel::Error).size(); }

private:
    engine::LogCapture m_Capture;
};

/// A refusal names the file first, then what is wrong; the text must be UTF-8 once logged.
inline void CheckRefusal(const std::string& error, std::string_view file) {
    Check(error.rfind(file, 0) == 0, "the error does not start with the file's name", error);
    Check(error.size() > file.size() + 2, "the error names the file but not the fault", error);
    LogCheck log;
    engine::Log::Error(error);
    Check(log.Errors() == 1, "one refusal, one error line");
}

}  // namespace forcerun::fuzz

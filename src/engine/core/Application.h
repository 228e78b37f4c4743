#pragma once
// The frame loop, the same with or without a window:
//   1. time and input are read (and finished text requests complete)
//   2. the physics step runs and delivers trigger and contact reports
//   3. OnStart for components that have not started
//   4. OnUpdate   5. coroutines resume   6. OnLateUpdate
//   7. rendering (skipped when headless)
//   8. end of frame: pending destroys, then a pending scene load
// Later subsystems (input, physics, rendering, audio) attach to their phase with AddPhaseHandler.

#include "engine/core/Concat.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct AppSettings {
    bool headless = true;
    /// Delta of every frame in headless runs, seconds.
    float fixedDeltaTime = 1.0f / 60.0f;
    /// Frames Run() plays; negative: until Quit().
    int frames = -1;
    std::optional<std::uint64_t> seed;
    /// Designer data; empty picks FORCERUN_ASSETS_DIR, then "assets" beside the executable, then
    /// the source tree's folder.
    std::filesystem::path assetsRoot;
    /// Persistent data folder; empty leaves the default (FORCERUN_DATA_DIR, then SDL's folder).
    std::filesystem::path dataDir;
    /// First scene, by name or index; empty: scene list entry 0.
    std::string initialScene;
    LogLevel logLevel = LogLevel::Info;
    /// Input recording written as the run goes (--record); empty: none.
    std::filesystem::path recordFile;
    /// Input recording played back instead of live input (--replay); empty: none.
    std::filesystem::path replayFile;
};

enum class FramePhase { Input, Physics, Render, EndOfFrame };

class Application {
public:
    explicit Application(AppSettings settings);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Current();

    /// Start-up hooks registered by game code; each runs once, after the first scene is loaded
    /// and before its first frame (so before any OnStart).
    static bool RegisterStartupHook(void (*hook)());

    /// Reads the scene list and loads the first scene. False when there is nothing to run.
    bool Start();
    /// Runs `frames` frames (tests drive the game this way).
    void Step(int frames = 1);
    /// Start() and the frames of the settings (or until Quit); returns the process exit status.
    int Run();
    void Quit() { m_QuitRequested = true; }
    bool IsQuitRequested() const { return m_QuitRequested; }

    World& GetWorld() { return *m_World; }
    const AppSettings& Settings() const { return m_Settings; }

    /// Held for the window: 60 means a frame limiter at 60 per second; -1 leaves it free.
    static void SetTargetFrameRate(int framesPerSecond);
    static int TargetFrameRate();
    /// 0 switches vertical sync off; 1 waits for every display refresh.
    static void SetVSyncCount(int count);
    static int VSyncCount();

    /// Subsystems hook into the frame here (physics, input, rendering, ...).
    void AddPhaseHandler(FramePhase phase, std::function<void()> handler);

    /// The assets folder that an empty `assetsRoot` setting resolves to.
    static std::filesystem::path DefaultAssetsRoot();

private:
    void RunFrame();
    void RunPhase(FramePhase phase);

    AppSettings m_Settings;
    std::unique_ptr<World> m_World;
    std::vector<std::pair<FramePhase, std::function<void()>>> m_PhaseHandlers;
    bool m_Started = false;
    bool m_QuitRequested = false;
    int m_TargetFrameRate = -1;
    int m_VSyncCount = 1;
};

}  // namespace engine

/// Registers a function to run once at application start-up, from the game's own source file.
#define ENGINE_STARTUP_HOOK(fn)                                                                            \
    namespace {                                                                                            \
    [[maybe_unused]] const bool ENGINE_CONCAT(g_StartupHook,                                               \
                                              __LINE__) = ::engine::Application::RegisterStartupHook(&fn); \
    }

#pragma once
// The frame loop, the same with or without a window:
//   1. time and input are read (and finished text requests complete)
//   2. the physics step runs and delivers trigger and contact reports
//   3. OnStart for components that have not started
//   4. OnUpdate   5. coroutines resume
//   6. animation: animators and particle systems advance, after what the updates asked of them
//      and before the late updates, so a following camera sees this frame's poses
//   7. OnLateUpdate
//   8. rendering (skipped when headless)
//   9. end of frame: pending destroys, then a pending scene load
// Core knows the other subsystems (input, physics, animation, rendering, audio, UI) only through
// its phases: the platform layer composes them (SetSubsystemComposer) and each attaches to its
// phase with AddPhaseHandler.

#include "engine/core/Concat.h"
#include "engine/core/Event.h"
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
    /// The window's size in pixels (and a headless screenshot's): a phone held upright.
    int width = 540;
    int height = 960;
    /// Where the frame `screenshotFrame` (counted from 1) is written as PNG; empty: none.
    std::filesystem::path screenshotPath;
    int screenshotFrame = 1;
    /// Rendered frames written as an animated PNG (--capture); empty: none. From frame
    /// `captureFrom` (counted from 1), `captureFrames` frames (negative: to the end of the run),
    /// keeping every `captureEvery`-th, scaled to `captureWidth` pixels wide (0: as drawn).
    std::filesystem::path capturePath;
    int captureFrom = 1;
    int captureFrames = -1;
    int captureEvery = 1;
    int captureWidth = 0;
    /// The built-in player's way of choosing (--autoplay), as the game names it; empty: none.
    /// The engine only carries it.
    std::string autoplay;
    /// Development builds: watch the assets folder and reload what is saved (--watch,
    /// --no-watch); nullopt: on in a window, off headless.
    std::optional<bool> watchAssets;
    /// Development builds: the debug menu joins the run; --no-debug-menu leaves it out, so the
    /// screens are what a package build shows (pictures for players).
    bool debugMenu = true;
};

/// What runs around the game's phases when there is something to draw to: the window, or the
/// offscreen target of a headless screenshot. Plain headless runs have none.
class IFrameHost {
public:
    virtual ~IFrameHost() = default;
    /// Start of the input phase, before any input handler: the window pumps its events here.
    virtual void BeginFrame() = 0;
    /// Rendering phase: draws the cameras; false skips the phase this frame.
    virtual bool BeginRender() = 0;
    /// After the render-phase handlers: screenshots and presenting.
    virtual void EndRender() = 0;
    /// After the end of the frame: the frame limiter.
    virtual void EndFrame() = 0;
    /// Called instead of a frame while the game is paused: waits briefly for events.
    virtual void WaitWhilePaused() = 0;
    /// The run cannot start (Application::FailStart): puts `why` before the player, then is asked
    /// again every turn of the loop. True while it is still up: the application then draws one
    /// more frame of the screens alone (input, UI and drawing; nothing of the game runs). False
    /// once the player closed it, or for hosts nobody looks at, which show nothing.
    virtual bool ShowStartFailure(const std::string& /*why*/) { return false; }
    /// Frames advance by the real time they took (a window) rather than the fixed delta.
    virtual bool UsesRealTime() const = 0;
};

enum class FramePhase { Input, Physics, Animation, Render, EndOfFrame };

class Application {
public:
    explicit Application(AppSettings settings);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Current();
    /// A number no other Application of this process has had (from 1). State that belongs to
    /// one run rather than to the process (what was loaded, what was reported) keys on it, so a
    /// second Application, as tests and tools make, starts from scratch.
    std::uint64_t Id() const { return m_Id; }

    /// Attaches the engine's subsystems to an application as it starts; false stops the start
    /// (a bad replay file). Set once, by the layer that composes the engine; none: core alone.
    using SubsystemComposer = bool (*)(Application&);
    static bool SetSubsystemComposer(SubsystemComposer composer);

    /// Start-up hooks registered by game code; each runs once, after the first scene is loaded
    /// and before its first frame (so before any OnStart).
    static bool RegisterStartupHook(void (*hook)());

    /// Reads the scene list and loads the first scene. False when there is nothing to run.
    bool Start();
    /// Runs `frames` frames (tests drive the game this way); while paused each step only waits.
    void Step(int frames = 1);
    /// Start() and the frames of the settings (or until Quit); returns the process exit status. A
    /// start that failed is shown for as long as the frame host keeps it up.
    int Run();
    /// One turn of the run's loop: a frame, or a wait while paused. False once the run is over
    /// (Quit, or the frames of the settings played). Run() loops over it; where the platform owns
    /// the loop (a browser's animation frames) the platform calls it once per turn, after Start().
    bool Tick();
    /// The process exit status of a run that is over (see ReportOutputFailure, FailStart).
    int ExitStatus() const { return m_OutputFailed || !m_StartFailure.empty() ? 1 : 0; }
    /// The game cannot work (its start-up template, its scene list or a scene it needs is
    /// broken): `why`, one line naming the file and what it broke, is logged once as an error,
    /// and the run stops instead of playing on without it. With a window the frame host shows
    /// it first; the exit status is 1. Only the first failure counts.
    void FailStart(std::string why);
    /// One turn of a run that failed: hands the failure to the frame host and draws a frame of
    /// its screen; false once nobody has it before them any more (closed, or no host). Tick does
    /// it too; the loop calls it directly for a Start that failed.
    bool ShowStartFailure();
    /// The line of FailStart (or of a scene that did not load); empty while the run can work.
    const std::string& StartFailure() const { return m_StartFailure; }
    void Quit() { m_QuitRequested = true; }
    /// An output the run was asked for (a recording) could not be written: the run goes on, and
    /// Run() then returns 1 so that scripts do not take a missing file for a made one.
    void ReportOutputFailure() { m_OutputFailed = true; }
    bool IsQuitRequested() const { return m_QuitRequested; }

    /// The window or offscreen target (not owned; nullptr: none). Set before Start.
    void SetFrameHost(IFrameHost* host) { m_Host = host; }
    IFrameHost* FrameHost() const { return m_Host; }

    /// A paused game runs no frames: no updates, no physics, no drawing; the window keeps
    /// reading its events so it can resume. The game's own time scale is left alone, and the
    /// time spent paused never reaches a frame's delta. Raised with the new state on changes
    /// (audio pauses its sources here).
    void SetPaused(bool paused);
    bool IsPaused() const { return m_Paused; }
    Event<bool>& OnPauseChanged() { return m_OnPauseChanged; }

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
    /// Quit was asked for, or the --frames count is played.
    bool IsRunOver() const;
    /// Stops the run on a failure already logged (see FailStart).
    void StopForFailure(std::string why);
    /// A scene list or scene the world could not load stops the run.
    bool CheckSceneFailure();
    /// False when the game is paused and no frame ran.
    bool RunFrame();
    /// A frame of a run that failed: events, input and the UI are read and drawn, nothing else.
    void RunScreenFrame();
    void RunPhase(FramePhase phase);
    float NextDeltaTime();

    AppSettings m_Settings;
    std::uint64_t m_Id = 0;
    std::unique_ptr<World> m_World;
    std::vector<std::pair<FramePhase, std::function<void()>>> m_PhaseHandlers;
    bool m_Started = false;
    bool m_QuitRequested = false;
    bool m_OutputFailed = false;
    std::string m_StartFailure;
    // The host no longer shows the failure: the run is over for good.
    bool m_StartFailureDone = false;
    // Frames Tick() has counted towards the settings' `frames`.
    int m_FramesPlayed = 0;
    int m_TargetFrameRate = -1;
    int m_VSyncCount = 1;
    IFrameHost* m_Host = nullptr;
    bool m_Paused = false;
    Event<bool> m_OnPauseChanged;
    // Real-time frames: when the last one began; zero before the first and after a pause.
    std::int64_t m_LastFrameTicks = 0;
};

}  // namespace engine

/// Registers a function to run once at application start-up, from the game's own source file.
#define ENGINE_STARTUP_HOOK(fn)                                                                            \
    namespace {                                                                                            \
    [[maybe_unused]] const bool ENGINE_CONCAT(g_StartupHook,                                               \
                                              __LINE__) = ::engine::Application::RegisterStartupHook(&fn); \
    }

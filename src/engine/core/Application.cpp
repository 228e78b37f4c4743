#include "engine/core/Application.h"

#include "engine/core/Files.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

#include <fmt/format.h>

#include <unistd.h>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <exception>

#ifndef FORCERUN_SOURCE_ASSETS_DIR
#define FORCERUN_SOURCE_ASSETS_DIR "assets"
#endif

namespace engine {

namespace {
Application* g_Current = nullptr;
std::uint64_t g_LastId = 0;

std::vector<void (*)()>& StartupHooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}

Application::SubsystemComposer& Composer() {
    static Application::SubsystemComposer composer = nullptr;
    return composer;
}

std::filesystem::path ExecutableDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}
}  // namespace

Application::Application(AppSettings settings) : m_Settings(std::move(settings)), m_Id(++g_LastId) {
    if (g_Current != nullptr)
        Log::Warning("a second Application replaces the current one");
    g_Current = this;
    // Causes another run left counting belong to it, not to this one.
    Log::FlushRepeats();
    Log::SetLevel(m_Settings.logLevel);
    if (m_Settings.assetsRoot.empty())
        m_Settings.assetsRoot = DefaultAssetsRoot();
    if (!m_Settings.dataDir.empty())
        Files::SetPersistentDataPath(m_Settings.dataDir);
    if (m_Settings.seed)
        Random::Seed(*m_Settings.seed);
    Time::Reset();
    m_World = std::make_unique<World>(m_Settings.assetsRoot);
}

Application::~Application() {
    // Clean shutdown: every scene goes, with its hooks, while the world is still whole.
    m_World->Shutdown();
    m_World.reset();
    // What kept repeating is counted out now, and the next application hears of it afresh.
    Log::FlushRepeats();
    if (g_Current == this)
        g_Current = nullptr;
}

Application* Application::Current() {
    return g_Current;
}

bool Application::SetSubsystemComposer(SubsystemComposer composer) {
    Composer() = composer;
    return true;
}

bool Application::RegisterStartupHook(void (*hook)()) {
    StartupHooks().push_back(hook);
    return true;
}

std::filesystem::path Application::DefaultAssetsRoot() {
    if (const char* env = std::getenv("FORCERUN_ASSETS_DIR"); env != nullptr && *env != '\0')
        return env;
    const auto beside = ExecutableDir() / "assets";
    std::error_code ec;
    if (!ExecutableDir().empty() && std::filesystem::is_directory(beside, ec))
        return beside;
    return FORCERUN_SOURCE_ASSETS_DIR;
}

bool Application::Start() {
    if (m_Started)
        return true;
    m_Started = true;
    if (Composer() != nullptr && !Composer()(*this))
        return false;
    if (!m_World->LoadSceneList()) {
        CheckSceneFailure();
        return false;
    }

    int index = 0;
    if (!m_Settings.initialScene.empty()) {
        const std::string& wanted = m_Settings.initialScene;
        int number = -1;
        const auto [end, ec] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), number);
        if (ec == std::errc() && end == wanted.data() + wanted.size()) {
            index = number;
        } else {
            index = -1;
            const auto& names = m_World->SceneNames();
            for (std::size_t i = 0; i < names.size(); ++i)
                if (names[i] == wanted)
                    index = static_cast<int>(i);
            if (index < 0) {
                Log::Error(fmt::format("no scene named '{}' in the scene list", wanted));
                return false;
            }
        }
    }
    if (!m_World->LoadSceneNow(index)) {
        CheckSceneFailure();
        return false;
    }

    for (auto hook : StartupHooks()) {
        try {
            hook();
        } catch (const std::exception& e) {
            Log::Error(fmt::format("a start-up hook failed: {}", e.what()));
        }
    }
    return m_StartFailure.empty();
}

void Application::FailStart(std::string why) {
    if (!m_StartFailure.empty())
        return;
    Log::Error(why);
    StopForFailure(std::move(why));
}

bool Application::ShowStartFailure() {
    if (m_StartFailure.empty() || m_Host == nullptr || m_StartFailureDone)
        return false;
    // Said where the player looks, for as long as they keep it open (a page cannot block, so the
    // screen is drawn frame by frame); the run then ends with status 1.
    if (!m_Host->ShowStartFailure(m_StartFailure)) {
        m_StartFailureDone = true;
        return false;
    }
    RunScreenFrame();
    return true;
}

void Application::StopForFailure(std::string why) {
    if (!m_StartFailure.empty())
        return;
    m_StartFailure = std::move(why);
    // Nothing after this can work: the frames stop here, whoever drives them.
    m_QuitRequested = true;
}

bool Application::CheckSceneFailure() {
    std::string why = m_World->TakeSceneFailure();
    if (why.empty())
        return false;
    StopForFailure(std::move(why));
    return true;
}

void Application::Step(int frames) {
    for (int i = 0; i < frames && !m_QuitRequested; ++i) {
        RunFrame();
        CheckSceneFailure();
    }
}

int Application::Run() {
    if (!Start()) {
        while (ShowStartFailure()) {
        }
        return 1;
    }
    while (Tick()) {
    }
    return ExitStatus();
}

bool Application::Tick() {
    if (!m_StartFailure.empty())
        return ShowStartFailure();
    if (IsRunOver())
        return false;
    // In a window, paused frames do not count: --frames N plays N frames of the game. Without
    // one nothing could ever resume the game, so there they count and the run still ends.
    const bool windowed = m_Host != nullptr && m_Host->UsesRealTime();
    if (RunFrame() || !windowed)
        ++m_FramesPlayed;
    // A scene that did not load, or a FailStart during the frame: the run goes on only as long
    // as the failure is shown.
    CheckSceneFailure();
    if (!m_StartFailure.empty())
        return ShowStartFailure();
    return !IsRunOver();
}

bool Application::IsRunOver() const {
    return m_QuitRequested || (m_Settings.frames >= 0 && m_FramesPlayed >= m_Settings.frames);
}

void Application::SetPaused(bool paused) {
    if (paused == m_Paused)
        return;
    m_Paused = paused;
    // The next frame starts its clock afresh, so the pause never shows up as one long frame.
    m_LastFrameTicks = 0;
    Log::Info(paused ? "paused: the window is in the background" : "resumed");
    m_OnPauseChanged.Invoke(paused);
}

float Application::NextDeltaTime() {
    if (m_Host == nullptr || !m_Host->UsesRealTime())
        return m_Settings.fixedDeltaTime;
    const std::int64_t now = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::int64_t last = m_LastFrameTicks;
    m_LastFrameTicks = now;
    if (last == 0)
        return m_Settings.fixedDeltaTime;
    const float seconds =
        std::chrono::duration<float>(std::chrono::steady_clock::duration(now - last)).count();
    // A stall (a debugger, a slow disk) advances the game by a tenth of a second at most, so
    // nothing jumps through walls when it comes back.
    return std::clamp(seconds, 0.0f, 0.1f);
}

bool Application::RunFrame() {
    if (m_Paused) {
        if (m_Host != nullptr)
            m_Host->WaitWhilePaused();
        return false;
    }
    // 1. time and input; text requests made in earlier frames complete now
    Time::BeginFrame(NextDeltaTime());
    m_World->Coroutines().MarkFrameStart();
    m_World->Resources().Poll();
    if (m_Host != nullptr)
        m_Host->BeginFrame();
    RunPhase(FramePhase::Input);
    // 2. physics, whose reports arrive between frames
    RunPhase(FramePhase::Physics);
    // 3-5. start, update, coroutines
    m_World->RunStartPhase();
    m_World->RunUpdatePhase();
    m_World->RunCoroutinePhase();
    // 6. animators and particles, then 7. the late updates (cameras follow what was posed)
    RunPhase(FramePhase::Animation);
    m_World->RunLateUpdatePhase();
    // 8. rendering, when there is a window or a screenshot to draw
    if (m_Host != nullptr && m_Host->BeginRender()) {
        RunPhase(FramePhase::Render);
        m_Host->EndRender();
    }
    // 9. destroys, then a scene switch
    m_World->RunEndOfFramePhase();
    RunPhase(FramePhase::EndOfFrame);
    if (m_Host != nullptr)
        m_Host->EndFrame();
    return true;
}

void Application::RunScreenFrame() {
    // The game's objects stay as the failure left them: no physics, updates or scene loads, which
    // would only fail again. Input reaches the UI, so the screen's button works.
    Time::BeginFrame(NextDeltaTime());
    m_Host->BeginFrame();
    RunPhase(FramePhase::Input);
    if (m_Host->BeginRender()) {
        RunPhase(FramePhase::Render);
        m_Host->EndRender();
    }
    RunPhase(FramePhase::EndOfFrame);
    m_Host->EndFrame();
}

void Application::RunPhase(FramePhase phase) {
    for (auto& [p, handler] : m_PhaseHandlers) {
        if (p != phase)
            continue;
        try {
            handler();
        } catch (const std::exception& e) {
            Log::Error(fmt::format("a frame handler failed: {}", e.what()));
        }
    }
}

void Application::AddPhaseHandler(FramePhase phase, std::function<void()> handler) {
    m_PhaseHandlers.emplace_back(phase, std::move(handler));
}

void Application::SetTargetFrameRate(int framesPerSecond) {
    if (g_Current != nullptr)
        g_Current->m_TargetFrameRate = framesPerSecond;
}
int Application::TargetFrameRate() {
    return g_Current != nullptr ? g_Current->m_TargetFrameRate : -1;
}
void Application::SetVSyncCount(int count) {
    if (g_Current != nullptr)
        g_Current->m_VSyncCount = count < 0 ? 0 : count;
}
int Application::VSyncCount() {
    return g_Current != nullptr ? g_Current->m_VSyncCount : 1;
}

}  // namespace engine

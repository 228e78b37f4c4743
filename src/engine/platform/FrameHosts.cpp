#include "engine/platform/FrameHosts.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/core/Screen.h"
#include "engine/core/SdlEvents.h"
#include "engine/platform/Window.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Gl.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/StartFailureScreen.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/WebPage.h"
#endif

#include <SDL_error.h>
#include <SDL_messagebox.h>

#include <thread>

namespace engine {

// ---- screenshots

ScreenshotRequest::ScreenshotRequest(std::filesystem::path file, int frame)
    : m_File(std::move(file)), m_Frame(frame), m_State(m_File.empty() ? State::NotAsked : State::Waiting) {
}

bool ScreenshotRequest::IsDue() const {
    return m_State == State::Waiting && Time::FrameCount() == m_Frame;
}

void ScreenshotRequest::Write(int width, int height, const std::vector<Rgba32>& pixels) {
    // Success and failure both end the Waiting state, so IsDue turns false and the file is
    // attempted once.
    std::string error;
    if (WritePng(m_File, width, height, pixels, &error)) {
        m_State = State::Written;
        Log::Info("screenshot of frame {} written to {}", m_Frame, m_File.string());
    } else {
        m_State = State::Failed;
        Log::Error("screenshot of frame {}: {}", m_Frame, error);
    }
}

bool FrameOutputs::IsDue() const {
    return screenshot.IsDue() || (capture != nullptr && capture->IsDue());
}

void FrameOutputs::Deliver(int width, int height, const std::vector<Rgba32>& pixels) {
    // Asked before the screenshot is written, so nothing the write does can change whether the
    // capture gets this frame.
    const bool captureDue = capture != nullptr && capture->IsDue();
    if (screenshot.IsDue())
        screenshot.Write(width, height, pixels);
    if (captureDue)
        capture->Take(width, height, pixels);
}

// ---- window

std::unique_ptr<WindowHost> WindowHost::Create(const AppSettings& settings, std::string* error) {
    auto window = Window::Create(settings.width, settings.height, error);
    if (!window)
        return nullptr;
    return std::unique_ptr<WindowHost>(new WindowHost(std::move(window), settings));
}

WindowHost::WindowHost(std::unique_ptr<Window> window, const AppSettings& settings)
    : m_Window(std::move(window)), m_Outputs{ScreenshotRequest(settings.screenshotPath, settings.screenshotFrame)} {
}

WindowHost::~WindowHost() {
    RenderSystem::Instance().SetSceneSurface(nullptr);
}

void WindowHost::Handle(const SDL_Event& event) {
    Application* app = Application::Current();
    if (event.type == SDL_QUIT) {
        m_CloseRequested = true;
        if (app != nullptr)
            app->Quit();
    } else if (event.type == SDL_WINDOWEVENT && event.window.windowID == m_Window->Id()) {
        switch (event.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                m_Window->UpdateScreenSize();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                m_Focused = false;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                m_Focused = true;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                m_Minimised = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_MAXIMIZED:
                m_Minimised = false;
                break;
            default:
                break;
        }
        // A game in the background waits, as a phone game does when another app comes up.
        if (app != nullptr)
            app->SetPaused(!m_Focused || m_Minimised);
    }
    // The window's own handling first, then the engine's listeners (input) in their order.
    SdlEvents().Invoke(event);
}

void WindowHost::BeginFrame() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        Handle(event);
    ApplyVSync();
}

bool WindowHost::ShowStartFailure(const std::string& why) {
    if (m_FailureShown)
        return m_FailureScreen != nullptr && !m_FailureScreen->IsClosed() && !m_CloseRequested;
    m_FailureShown = true;
#ifdef __EMSCRIPTEN__
    // The page keeps the line too: it shows it once the run has ended, or at once below.
    WebPage::ShowStartFailure(why);
#endif
    std::string missing;
    m_FailureScreen = StartFailureScreen::Open(why, &missing);
    if (m_FailureScreen)
        return true;
    Log::Warning("the error screen cannot be drawn ({}); the error is shown as plain text", missing);
#ifndef __EMSCRIPTEN__
    // Needs neither our font nor our renderer. The title is the program's name; the text is the
    // log's own line, so a report quotes it.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "forcerun", why.c_str(), m_Window->Handle()) != 0)
        Log::Warning("the error box could not be shown: {}", SDL_GetError());
#endif
    // In a browser the run ends here and the page shows its element with the line.
    return false;
}

void WindowHost::WaitWhilePaused() {
    SDL_Event event;
#ifdef __EMSCRIPTEN__
    // A page cannot block: the next animation frame comes back here, and a hidden page gets none.
    while (SDL_PollEvent(&event) != 0)
        Handle(event);
#else
    // Sleeps until an event comes, for 100 ms at the longest, so a paused game neither spins nor
    // holds its caller for good. The wait takes the first event off the queue, so that one is
    // handled before the rest are drained.
    if (SDL_WaitEventTimeout(&event, 100) != 0) {
        Handle(event);
        while (SDL_PollEvent(&event) != 0)
            Handle(event);
    }
#endif
}

void WindowHost::ApplyVSync() {
    const int wanted = Application::VSyncCount();
    if (wanted != m_AppliedVSync) {
        // Recorded before the driver answers, so a refused interval is neither retried nor logged
        // again every frame. The initial -1 makes a first count of 0 register as a change.
        m_AppliedVSync = wanted;
        m_VSyncMissing = !m_Window->SetSwapInterval(wanted);
        if (m_VSyncMissing)
            Log::Info("vertical sync is not available; frames are paced at {} per second instead",
                      m_Window->RefreshRate());
    }
}

bool WindowHost::BeginRender() {
    // A frame read back for a picture is drawn whole on the window's own framebuffer.
    RenderSystem& render = RenderSystem::Instance();
    render.SetSceneSurface(m_Outputs.IsDue() ? nullptr : m_Window->Scene());
    render.RenderFrame(0, m_Window->DrawableWidth(), m_Window->DrawableHeight());
    return true;
}

void WindowHost::EndRender() {
    if (m_Outputs.IsDue()) {
        // Read before presenting: after the swap the back buffer's contents are undefined.
        const int width = m_Window->DrawableWidth();
        const int height = m_Window->DrawableHeight();
        m_Outputs.Deliver(width, height, ReadPixels(0, width, height));
    }
    m_Window->Present();
    gl::CheckErrors("presenting the frame");
}

void WindowHost::EndFrame() {
#ifndef __EMSCRIPTEN__
    // With vertical sync the display paces the frames; without it the limiter holds the target.
    const int rate = m_VSyncMissing ? m_Window->RefreshRate() : Application::TargetFrameRate();
    if ((Application::VSyncCount() > 0 && !m_VSyncMissing) || rate <= 0) {
        // Forgets the deadline, so the limiter starts afresh when it is next needed and not from a
        // stale time.
        m_NextFrame = {};
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    // With a period of 10 ms and a deadline of 100: at 104 the next is 110 and the sleep lasts 6
    // ms; at 108 it is still 110, so a late frame sleeps less; at 125, past 110, the schedule
    // restarts at 135.
    const auto now = Clock::now();
    // Deadlines advance by whole periods so the average rate holds; after a long stall the
    // schedule restarts instead of racing to catch up.
    if (m_NextFrame == Clock::time_point{} || now > m_NextFrame + period)
        m_NextFrame = now + period;
    else
        m_NextFrame += period;
    std::this_thread::sleep_until(m_NextFrame);
#else
    // The page's animation frames pace the loop (src/engine/platform/MainLoop.cpp holds them to
    // the target rate); waiting here would only stall the page.
#endif
}

// ---- offscreen

std::unique_ptr<OffscreenHost> OffscreenHost::Create(int width, int height,
                                                     std::filesystem::path screenshotFile,
                                                     int screenshotFrame, std::string* error) {
    // The host exists before its parts, so the early returns below clean up through its
    // destructor. The context comes first because the target's GL objects need a current one.
    auto host = std::unique_ptr<OffscreenHost>(
        new OffscreenHost(width, height, std::move(screenshotFile), screenshotFrame));
    host->m_Context = OffscreenContext::Create(OffscreenApi::Desktop33, error);
    if (!host->m_Context)
        return nullptr;
    host->m_Target = std::make_unique<RenderTarget>();
    if (!host->m_Target->Ensure(width, height)) {
        if (error != nullptr)
            *error = "cannot make an offscreen framebuffer of that size";
        return nullptr;
    }
    Screen::SetSize(width, height, 1.0f);
    return host;
}

OffscreenHost::OffscreenHost(int width, int height, std::filesystem::path file, int frame)
    : m_Width(width), m_Height(height), m_Outputs{ScreenshotRequest(std::move(file), frame)} {
}

OffscreenHost::~OffscreenHost() {
    m_FailureScreen.reset();
    // GL objects go while their context is still current.
    m_Target.reset();
    m_Context.reset();
}

bool OffscreenHost::ShowStartFailure(const std::string& why) {
    if (m_FailureShown)
        return false;
    m_FailureShown = true;
    // Without the font or the language there is nothing of ours to draw; headless runs say no
    // more than the error line already logged.
    m_FailureScreen = StartFailureScreen::Open(why, nullptr);
    return m_FailureScreen != nullptr;
}

bool OffscreenHost::BeginRender() {
    if (!m_RenderEveryFrame && !m_Outputs.IsDue() && !m_FailureScreen)
        return false;
    RenderSystem::Instance().RenderFrame(m_Target->Framebuffer(), m_Width, m_Height);
    return true;
}

void OffscreenHost::EndRender() {
    glFinish();
    m_LastFrame = ReadPixels(m_Target->Framebuffer(), m_Width, m_Height);
    if (m_FailureScreen && m_Outputs.screenshot.IsWaiting())
        m_Outputs.screenshot.Write(m_Width, m_Height, m_LastFrame);  // the run has no later frame
    m_Outputs.Deliver(m_Width, m_Height, m_LastFrame);
    gl::CheckErrors("finishing an offscreen frame");
}

// Outside the target, or before the first frame, the answer is transparent black, which a caller
// cannot tell from a drawn pixel of that value.
Rgba32 OffscreenHost::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height || m_LastFrame.empty())
        return Rgba32{0, 0, 0, 0};
    // Row 0 is the bottom one: in a target 4 wide, (1, 2) is element 2 * 4 + 1 = 9.
    return m_LastFrame[static_cast<std::size_t>(y * m_Width + x)];
}

}  // namespace engine

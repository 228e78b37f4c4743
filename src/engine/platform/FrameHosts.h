#pragma once
// The two frame hosts: the window (events, drawing, vertical sync or the frame limiter, pausing
// in the background) and the offscreen target of headless screenshots.

#include "engine/core/Application.h"
#include "engine/core/Math.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class FrameCapture;
class OffscreenContext;
class RenderTarget;
class StartFailureScreen;
class Window;

/// The screenshot a run was asked for, and what became of it.
class ScreenshotRequest {
public:
    enum class State { NotAsked, Waiting, Written, Failed };

    ScreenshotRequest(std::filesystem::path file, int frame);
    /// True during the frame to capture.
    bool IsDue() const;
    /// Not written yet, whichever frame it waits for.
    bool IsWaiting() const { return m_State == State::Waiting; }
    /// Writes the pixels (rows from the bottom) and logs the outcome.
    void Write(int width, int height, const std::vector<Rgba32>& pixels);
    State GetState() const { return m_State; }

private:
    std::filesystem::path m_File;
    int m_Frame;
    State m_State;
};

/// Where a host's drawn frames go: the screenshot asked for, and the capture (not owned; nullptr:
/// none). Both hosts read a frame back only when one of them wants it.
struct FrameOutputs {
    ScreenshotRequest screenshot;
    FrameCapture* capture = nullptr;

    bool IsDue() const;
    /// Hands the pixels (rows from the bottom) to whichever is due, the screenshot first.
    void Deliver(int width, int height, const std::vector<Rgba32>& pixels);
};

class WindowHost final : public IFrameHost {
public:
    /// Opens the window; nullptr with the reason in `error` when there is no display.
    static std::unique_ptr<WindowHost> Create(const AppSettings& settings, std::string* error);
    ~WindowHost() override;

    void BeginFrame() override;
    bool BeginRender() override;
    void EndRender() override;
    void EndFrame() override;
    void WaitWhilePaused() override;
    bool UsesRealTime() const override { return true; }
    /// The game's own error screen (StartFailureScreen) until the player closes the window or
    /// taps its button. When the font or the language is what failed, plain text instead: the
    /// system's error box on the desktop, which returns once dismissed; the page's own element in
    /// a browser.
    bool ShowStartFailure(const std::string& why) override;

    Window& GetWindow() { return *m_Window; }
    const ScreenshotRequest& Screenshot() const { return m_Outputs.screenshot; }
    /// Frames the capture is due are read back from the window (not owned; nullptr: none).
    void SetCapture(FrameCapture* capture) { m_Outputs.capture = capture; }

private:
    WindowHost(std::unique_ptr<Window> window, const AppSettings& settings);
    void Handle(const SDL_Event& event);
    void ApplyVSync();

    std::unique_ptr<Window> m_Window;
    FrameOutputs m_Outputs;
    std::unique_ptr<StartFailureScreen> m_FailureScreen;
    bool m_FailureShown = false;
    bool m_CloseRequested = false;  // the window's close, heard while only the failure is shown
    bool m_Focused = true;  // until told otherwise: a window without a window manager never hears
    bool m_Minimised = false;
    int m_AppliedVSync = -1;
    // Vertical sync asked for but refused by the driver: the limiter paces at the refresh rate.
    bool m_VSyncMissing = false;
    std::chrono::steady_clock::time_point m_NextFrame{};
};

class OffscreenHost final : public IFrameHost {
public:
    /// An EGL context and a `width` × `height` target; nullptr with the reason in `error`.
    static std::unique_ptr<OffscreenHost> Create(int width, int height, std::filesystem::path screenshotFile,
                                                 int screenshotFrame, std::string* error);
    ~OffscreenHost() override;

    /// Headless runs draw only the frames a screenshot or the capture needs; tests may ask for
    /// every frame.
    void SetRenderEveryFrame(bool every) { m_RenderEveryFrame = every; }
    /// The capture handed the frames it is due (not owned; nullptr: none).
    void SetCapture(FrameCapture* capture) { m_Outputs.capture = capture; }
    /// Pixels of the last frame drawn, rows from the bottom (empty before the first).
    /// The context it draws with (made current again by whoever made another one current).
    OffscreenContext& Context() { return *m_Context; }
    const std::vector<Rgba32>& LastFrame() const { return m_LastFrame; }
    Rgba32 PixelAt(int x, int y) const;
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    const ScreenshotRequest& Screenshot() const { return m_Outputs.screenshot; }

    void BeginFrame() override {}
    bool BeginRender() override;
    void EndRender() override;
    void EndFrame() override {}
    void WaitWhilePaused() override {}
    bool UsesRealTime() const override { return false; }
    /// Nobody looks at an offscreen target: the error screen is drawn for one frame, for the
    /// screenshot (written whichever frame it waited for) or the test that reads it back.
    bool ShowStartFailure(const std::string& why) override;

private:
    OffscreenHost(int width, int height, std::filesystem::path file, int frame);

    std::unique_ptr<OffscreenContext> m_Context;
    std::unique_ptr<RenderTarget> m_Target;
    int m_Width;
    int m_Height;
    FrameOutputs m_Outputs;
    bool m_RenderEveryFrame = false;
    std::vector<Rgba32> m_LastFrame;
    std::unique_ptr<StartFailureScreen> m_FailureScreen;
    bool m_FailureShown = false;
};

}  // namespace engine

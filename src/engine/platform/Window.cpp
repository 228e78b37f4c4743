#include "engine/platform/Window.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/WebSceneCanvas.h"
#include "engine/render/Gl.h"

#include <fmt/format.h>

#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace engine {

std::unique_ptr<Window> Window::Create(int width, int height, std::string* error) {
    auto fail = [error](std::string reason) -> std::unique_ptr<Window> {
        if (error != nullptr)
            *error = std::move(reason);
        return nullptr;
    };
#ifdef __linux__
    // Without either variable there is no display server to reach; asking SDL anyway only makes
    // its backends print their own complaints.
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER"))
        return fail("no display (DISPLAY and WAYLAND_DISPLAY are not set)");
#endif
    auto window = std::unique_ptr<Window>(new Window());
#ifdef __EMSCRIPTEN__
    // Keys are the canvas's alone (once it has the focus): the page and the browser keep theirs.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(fmt::format("no display ({})", SDL_GetError()));
    window->m_SdlVideo = true;

#ifdef __EMSCRIPTEN__
    // WebGL 2 on the page's canvas. Its size is the one the page's style gives the canvas (the
    // window is resizable, so SDL follows it), in pixels at the device pixel ratio (high density).
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    // With the scene on a canvas of its own beneath, the UI's canvas is see-through where no UI is.
    window->m_Scene = WebSceneCanvas::Create();
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, window->m_Scene ? 8 : 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#ifndef NDEBUG
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
#endif
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The UI draws without depth; the scene has it on its own canvas where there is one.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, window->m_Scene ? 0 : 24);

    window->m_Window = SDL_CreateWindow(
        "forcerun", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (window->m_Window == nullptr)
        return fail(fmt::format("cannot open a window ({})", SDL_GetError()));
    window->m_Context = SDL_GL_CreateContext(window->m_Window);
    if (window->m_Context == nullptr)
        return fail(fmt::format("no {} context ({})", gl::kIsEs ? "WebGL 2" : "OpenGL 3.3 core", SDL_GetError()));
    SDL_GL_MakeCurrent(window->m_Window, window->m_Context);
    [[maybe_unused]] const std::uint32_t generation = gl::OnContextCreated();
#ifdef __EMSCRIPTEN__
    if (window->m_Scene)
        window->m_Scene->SetUiContext(emscripten_webgl_get_current_context(), generation);
#endif
    // Some drivers leave an error behind from context creation; it is not ours.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The size the window got: a page's canvas takes the size its style gives it, not the asked one.
    int shownWidth = width;
    int shownHeight = height;
    SDL_GetWindowSize(window->m_Window, &shownWidth, &shownHeight);
    Log::Info("window {}x{}, {} on {}", shownWidth, shownHeight,
              reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    window->UpdateScreenSize();
    return window;
}

Window::~Window() {
    // The scene's context goes first; the window's is current again after it.
    m_Scene.reset();
    if (m_Context != nullptr) {
        gl::OnContextDestroyed();
        SDL_GL_DeleteContext(m_Context);
    }
    if (m_Window != nullptr)
        SDL_DestroyWindow(m_Window);
    if (m_SdlVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::UpdateScreenSize() {
    int points = 0;
    int pointsHigh = 0;
    SDL_GetWindowSize(m_Window, &points, &pointsHigh);
    const int oldWidth = m_DrawableWidth;
    const int oldHeight = m_DrawableHeight;
    SDL_GL_GetDrawableSize(m_Window, &m_DrawableWidth, &m_DrawableHeight);
    // SDL reports one resize as several events; only a real change is worth a line.
    if (oldWidth != 0 && (m_DrawableWidth != oldWidth || m_DrawableHeight != oldHeight))
        Log::Info("window resized to {}x{} pixels", m_DrawableWidth, m_DrawableHeight);
    const float pixelsPerPoint =
        points > 0 ? static_cast<float>(m_DrawableWidth) / static_cast<float>(points) : 1.0f;
    Screen::SetSize(m_DrawableWidth, m_DrawableHeight, pixelsPerPoint);
}

bool Window::SetSwapInterval(int interval) {
#ifdef __EMSCRIPTEN__
    // The page's animation frames present at the display's refresh whatever is asked; SDL would
    // retime a main loop that the engine does not use (and complain that there is none).
    static_cast<void>(interval);
    return true;
#else
    if (SDL_GL_SetSwapInterval(interval > 0 ? 1 : 0) == 0)
        return true;
    SDL_GL_SetSwapInterval(0);
    return interval <= 0;
#endif
}

int Window::RefreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(m_Window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

SceneSurface* Window::Scene() const {
    return m_Scene.get();
}

void Window::Present() {
    SDL_GL_SwapWindow(m_Window);
}

}  // namespace engine

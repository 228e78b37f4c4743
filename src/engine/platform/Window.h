#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context, resizable, high-density aware. Its
// drawable size in pixels is the screen size (Screen.h).

#include "engine/core/Math.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace engine {

class SceneSurface;
class WebSceneCanvas;

class Window {
public:
    /// `width` × `height` in window points (pixels on ordinary displays). nullptr with the
    /// reason in `error` when there is no display or no GL 3.3 context.
    static std::unique_ptr<Window> Create(int width, int height, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* Handle() const { return m_Window; }
    std::uint32_t Id() const { return SDL_GetWindowID(m_Window); }

    /// Re-reads the drawable size into Screen (after resizes and display changes).
    void UpdateScreenSize();
    int DrawableWidth() const { return m_DrawableWidth; }
    int DrawableHeight() const { return m_DrawableHeight; }

    /// 0: off; 1: wait for every refresh. False where the driver refuses vertical sync (it is
    /// then off).
    bool SetSwapInterval(int interval);
    /// The display's refresh rate, or 60 when it does not say.
    int RefreshRate() const;
    void Present();
    /// Where the scene is drawn apart from the UI (the browser's scene canvas), or nullptr.
    SceneSurface* Scene() const;

private:
    Window() = default;

    SDL_Window* m_Window = nullptr;
    SDL_GLContext m_Context = nullptr;
    std::unique_ptr<WebSceneCanvas> m_Scene;
    int m_DrawableWidth = 0;
    int m_DrawableHeight = 0;
    bool m_SdlVideo = false;
};

}  // namespace engine

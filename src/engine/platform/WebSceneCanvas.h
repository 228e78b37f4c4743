#pragma once
// The browser's scene canvas: a second WebGL 2 context on the page's "#scene" canvas, under the UI's
// "#canvas". The 3D scene is drawn there at its render scale and the page stretches the canvas over
// the screen, so a scaled scene costs no full-screen pass of ours: in a software renderer one such
// pass at a 3x phone's resolution takes most of a frame, while the compositor stretches for free.
// The UI's context is then transparent wherever no UI is drawn.

#include "engine/render/RenderSystem.h"

#include <cstdint>
#include <memory>

namespace engine {

class WebSceneCanvas final : public SceneSurface {
public:
    /// Makes the scene's context, then leaves the current context as it was. nullptr (and the
    /// frame drawn on the UI's canvas alone, as a desktop does) where the page has no "#scene"
    /// canvas or the browser gives it no WebGL 2.
    static std::unique_ptr<WebSceneCanvas> Create();
    ~WebSceneCanvas() override;
    WebSceneCanvas(const WebSceneCanvas&) = delete;
    WebSceneCanvas& operator=(const WebSceneCanvas&) = delete;

    /// The UI's context: the one made current again after the scene (the window's, once made).
    void SetUiContext(std::intptr_t handle, std::uint32_t generation);

    bool BeginScene(int width, int height, GLuint* framebuffer) override;
    void EndScene() override;

private:
    WebSceneCanvas() = default;
    void MakeUiCurrent();

    std::intptr_t m_Context = 0;
    std::uint32_t m_Generation = 0;
    std::intptr_t m_UiContext = 0;
    std::uint32_t m_UiGeneration = 0;
    int m_Width = 0;
    int m_Height = 0;
};

}  // namespace engine

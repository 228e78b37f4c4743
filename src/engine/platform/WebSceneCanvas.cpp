#include "engine/platform/WebSceneCanvas.h"

#ifdef __EMSCRIPTEN__

#include "engine/core/Log.h"
#include "engine/render/Gl.h"

#include <emscripten/html5.h>

namespace engine {

namespace {
constexpr const char* kSceneCanvas = "#scene";
}

std::unique_ptr<WebSceneCanvas> WebSceneCanvas::Create() {
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE previous = emscripten_webgl_get_current_context();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // Opaque, with depth, as the scene draws; no multisampling, as the window's context has none.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kSceneCanvas, &attributes);
    if (context <= 0) {
        Log::Info("no scene canvas ({}): the scene is drawn on the UI's canvas", static_cast<int>(context));
        return nullptr;
    }
    auto canvas = std::unique_ptr<WebSceneCanvas>(new WebSceneCanvas());
    canvas->m_Context = context;
    emscripten_webgl_make_context_current(context);
    canvas->m_Generation = gl::OnContextCreated();
    canvas->m_UiContext = previous;
    canvas->MakeUiCurrent();
    return canvas;
}

WebSceneCanvas::~WebSceneCanvas() {
    emscripten_webgl_make_context_current(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(m_Context));
    gl::OnContextMadeCurrent(m_Generation);
    gl::OnContextDestroyed();
    emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(m_Context));
    MakeUiCurrent();
}

void WebSceneCanvas::SetUiContext(std::intptr_t handle, std::uint32_t generation) {
    m_UiContext = handle;
    m_UiGeneration = generation;
}

void WebSceneCanvas::MakeUiCurrent() {
    emscripten_webgl_make_context_current(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(m_UiContext));
    gl::OnContextMadeCurrent(m_UiGeneration);
}

bool WebSceneCanvas::BeginScene(int width, int height, GLuint* framebuffer) {
    const auto context = static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(m_Context);
    if (emscripten_is_webgl_context_lost(context))
        return false;
    // A canvas's size is its drawing buffer's: set only on a change, as setting it clears it.
    if (width != m_Width || height != m_Height) {
        if (emscripten_set_canvas_element_size(kSceneCanvas, width, height) != EMSCRIPTEN_RESULT_SUCCESS)
            return false;
        m_Width = width;
        m_Height = height;
    }
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS)
        return false;
    gl::OnContextMadeCurrent(m_Generation);
    *framebuffer = 0;  // the canvas's own
    return true;
}

void WebSceneCanvas::EndScene() {
    MakeUiCurrent();
}

}  // namespace engine

#else

namespace engine {

// The desktop draws the scene and the UI into its one window.
std::unique_ptr<WebSceneCanvas> WebSceneCanvas::Create() {
    return nullptr;
}

WebSceneCanvas::~WebSceneCanvas() = default;

void WebSceneCanvas::SetUiContext(std::intptr_t, std::uint32_t) {
}

bool WebSceneCanvas::BeginScene(int, int, GLuint*) {
    return false;
}

void WebSceneCanvas::EndScene() {
}

}  // namespace engine

#endif

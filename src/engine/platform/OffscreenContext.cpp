#include "engine/platform/OffscreenContext.h"

#include "engine/render/Gl.h"

#ifdef __EMSCRIPTEN__

namespace engine {

// Headless screenshots and captures are a desktop feature: a page always has its canvas.
std::unique_ptr<OffscreenContext> OffscreenContext::Create(OffscreenApi, std::string* error) {
    if (error != nullptr)
        *error = "no offscreen contexts in the browser";
    return nullptr;
}

void OffscreenContext::MakeCurrent() {
}

OffscreenContext::~OffscreenContext() = default;

}  // namespace engine

#else

#include <epoxy/egl.h>
#include <fmt/format.h>

namespace engine {

namespace {

std::string EglError(const char* what) {
    return fmt::format("{} failed (EGL error 0x{:04x})", what, static_cast<unsigned>(eglGetError()));
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(OffscreenApi api, std::string* error) {
    auto fail = [error](std::string reason) -> std::unique_ptr<OffscreenContext> {
        if (error != nullptr)
            *error = std::move(reason);
        return nullptr;
    };

    // Surfaceless needs no display server at all; the default display is the fallback.
    EGLDisplay display = EGL_NO_DISPLAY;
    bool surfaceless = false;
    if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        surfaceless = display != EGL_NO_DISPLAY;
    }
    if (display == EGL_NO_DISPLAY)
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY)
        return fail("no EGL display");
    EGLint major = 0;
    EGLint minor = 0;
    if (eglInitialize(display, &major, &minor) == EGL_FALSE)
        return fail(EglError("eglInitialize"));

    const bool es = api == OffscreenApi::Es30;
    if (eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API) == EGL_FALSE)
        return fail(EglError("eglBindAPI"));
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (eglChooseConfig(display, configAttributes, &config, 1, &configs) == EGL_FALSE || configs == 0)
        return fail(EglError("eglChooseConfig"));

    const EGLint desktopAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        3,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    const EGLint esAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context =
        eglCreateContext(display, config, EGL_NO_CONTEXT, es ? esAttributes : desktopAttributes);
    if (context == EGL_NO_CONTEXT)
        return fail(EglError("eglCreateContext"));

    EGLSurface surface = EGL_NO_SURFACE;
    if (!surfaceless) {
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, pbufferAttributes);
        if (surface == EGL_NO_SURFACE) {
            eglDestroyContext(display, context);
            return fail(EglError("eglCreatePbufferSurface"));
        }
    }
    if (eglMakeCurrent(display, surface, surface, context) == EGL_FALSE) {
        if (surface != EGL_NO_SURFACE)
            eglDestroySurface(display, surface);
        eglDestroyContext(display, context);
        return fail(EglError("eglMakeCurrent"));
    }

    auto result = std::unique_ptr<OffscreenContext>(new OffscreenContext());
    result->m_Api = api;
    result->m_Display = display;
    result->m_Context = context;
    result->m_Surface = surface;
    result->m_Generation = gl::OnContextCreated();
    return result;
}

void OffscreenContext::MakeCurrent() {
    const auto surface = static_cast<EGLSurface>(m_Surface);
    if (eglMakeCurrent(static_cast<EGLDisplay>(m_Display), surface, surface, static_cast<EGLContext>(m_Context)) == EGL_TRUE)
        gl::OnContextMadeCurrent(m_Generation);
}

OffscreenContext::~OffscreenContext() {
    // Its generation's objects are forgotten, not those of whichever context is current.
    if (gl::Generation() != m_Generation)
        MakeCurrent();
    gl::OnContextDestroyed();
    eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_Surface != EGL_NO_SURFACE)
        eglDestroySurface(m_Display, m_Surface);
    eglDestroyContext(m_Display, m_Context);
    // The display stays initialised: EGL displays are shared per process, and a later context
    // (the next test, say) uses the same one.
}

}  // namespace engine

#endif  // __EMSCRIPTEN__

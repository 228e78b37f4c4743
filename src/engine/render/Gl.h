#pragma once
// OpenGL through libepoxy, which resolves functions for GLX and EGL contexts alike; in the
// browser, OpenGL ES 3.0 through emscripten's WebGL 2 headers (the shaders are GLSL ES 3.00 there).
//
// GPU objects (meshes, textures, shaders, render targets) keep their data on the CPU and make their
// GL objects on first use in the current context. Each context gets a new generation number, so an
// object made in a context that is gone is simply made again, and never deleted in the wrong one.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <cstdint>

namespace engine::gl {

/// The context the renderer draws with is OpenGL ES (WebGL 2) rather than desktop GL 3.3 core.
#ifdef __EMSCRIPTEN__
inline constexpr bool kIsEs = true;
#else
inline constexpr bool kIsEs = false;
#endif

/// Called by whoever makes a context current for rendering (window, offscreen context).
void OnContextCreated();
/// Called before that context is destroyed: GL objects of its generation are not deleted later.
void OnContextDestroyed();
/// The live context's generation; 0 when there is none.
std::uint32_t Generation();
/// True when `generation` is the live context's.
inline bool IsLive(std::uint32_t generation) {
    return generation != 0 && generation == Generation();
}

/// Debug builds log every pending GL error with `where`, and count them; release builds do nothing.
void CheckErrors(const char* where);
/// GL errors logged since start-up (debug builds).
int ErrorCount();

}  // namespace engine::gl

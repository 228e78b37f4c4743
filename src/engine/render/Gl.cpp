/*
 * Numbers GL contexts and, in debug builds, drains pending GL errors into the log. The first
 * context gets 1 and the next 2, because destroying one resets g_Generation but not
 * g_NextGeneration. While g_Generation is 0, CheckErrors makes no GL call.
 */
#include "engine/render/Gl.h"

#include "engine/core/Log.h"

namespace engine::gl {

namespace {
std::uint32_t g_NextGeneration = 1;
std::uint32_t g_Generation = 0;
int g_ErrorCount = 0;
}  // namespace

void OnContextCreated() {
    g_Generation = g_NextGeneration++;
}

void OnContextDestroyed() {
    g_Generation = 0;
}

std::uint32_t Generation() {
    return g_Generation;
}

void CheckErrors([[maybe_unused]] const char* where) {
#ifndef NDEBUG
    if (g_Generation == 0)
        return;
    // Bounded: a lost context may report errors forever.
    for (int i = 0; i < 16; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR)
            return;
        ++g_ErrorCount;
        Log::Error("GL error 0x{:04x} after {}", static_cast<unsigned>(error), where);
    }
#endif
}

int ErrorCount() {
    return g_ErrorCount;
}

}  // namespace engine::gl

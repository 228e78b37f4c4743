#pragma once
// A GL context with no window and no display, through Mesa's EGL (surfaceless platform, or a
// small pbuffer where that is missing). Headless screenshots, render tests and the render
// benchmark draw into framebuffers of their own in it.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

enum class OffscreenApi {
    Desktop33,  // OpenGL 3.3 core, what the game renders with
    Es30,       // OpenGL ES 3.0, to check that shaders build for phones too
};

class OffscreenContext {
public:
    /// Made current at once; nullptr with the reason in `error` when EGL cannot give one.
    static std::unique_ptr<OffscreenContext> Create(OffscreenApi api, std::string* error);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    OffscreenApi Api() const { return m_Api; }
    /// Makes this context current again (after another one was made).
    void MakeCurrent();

private:
    OffscreenContext() = default;

    OffscreenApi m_Api = OffscreenApi::Desktop33;
    [[maybe_unused]] std::uint32_t m_Generation = 0;
    // EGL's handles; the browser has no offscreen contexts and leaves them unused.
    [[maybe_unused]] void* m_Display = nullptr;
    [[maybe_unused]] void* m_Context = nullptr;
    [[maybe_unused]] void* m_Surface = nullptr;
};

}  // namespace engine

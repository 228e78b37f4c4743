#pragma once
// OpenGL through libepoxy, which resolves functions for GLX and EGL contexts alike; in the
// browser, OpenGL ES 3.0 through emscripten's WebGL 2 headers (the shaders are GLSL ES 3.00 there).
//
// GPU objects (meshes, textures, shaders, render targets) keep their data on the CPU and make their
// GL objects on first use in the current context. Each context gets a new generation number, so an
// object made in a context that is gone is simply made again, and never deleted in the wrong one.
// The browser keeps two contexts alive at once (the scene's canvas under the UI's): what both draw
// with (textures, shaders) keeps one GL object per context (PerContext).

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <array>
#include <cstdint>
#include <functional>

namespace engine::gl {

/// The context the renderer draws with is OpenGL ES (WebGL 2) rather than desktop GL 3.3 core.
#ifdef __EMSCRIPTEN__
inline constexpr bool kIsEs = true;
#else
inline constexpr bool kIsEs = false;
#endif

/// Called by whoever makes a context current for rendering (window, offscreen context); returns
/// its generation.
std::uint32_t OnContextCreated();
/// Called after a context made earlier, and still alive, was made current again.
void OnContextMadeCurrent(std::uint32_t generation);
/// Called before the current context is destroyed: GL objects of its generation are not deleted later.
void OnContextDestroyed();
/// The current context's generation; 0 when there is none.
std::uint32_t Generation();
/// True when `generation` is the current context's.
inline bool IsLive(std::uint32_t generation) {
    return generation != 0 && generation == Generation();
}
/// True when the context of `generation` exists, current or not.
bool IsAlive(std::uint32_t generation);
/// Runs `release` (a glDelete* of an object made in the context of `generation`) now when that
/// context is current, or the next time it is made current; an object of a context that is gone
/// went with it, and `release` is dropped.
void ReleaseIn(std::uint32_t generation, std::function<void()> release);

/// One GL object (or a set of them) per live context, for data that contexts share.
template <class T>
class PerContext {
public:
    /// The current context's, value-initialised the first time in a context. A slot of a context
    /// that is gone is reused; were more contexts alive than slots, `evict` gets the first one's.
    template <class Evict>
    T& Current(Evict&& evict) {
        const std::uint32_t live = Generation();
        for (Slot& slot : m_Slots)
            if (slot.generation == live)
                return slot.value;
        Slot* free = nullptr;
        for (Slot& slot : m_Slots)
            if (free == nullptr && !IsAlive(slot.generation))
                free = &slot;
        if (free == nullptr) {
            free = &m_Slots[0];
            evict(free->generation, free->value);
        }
        free->generation = live;
        free->value = T{};
        return free->value;
    }
    /// Every slot with its context's generation (alive or not).
    template <class F>
    void ForEach(F&& f) {
        for (Slot& slot : m_Slots)
            if (slot.generation != 0)
                f(slot.generation, slot.value);
    }
    void Clear() { m_Slots = {}; }

private:
    struct Slot {
        std::uint32_t generation = 0;
        T value{};
    };
    std::array<Slot, 2> m_Slots{};
};

/// Debug builds log every pending GL error with `where`, and count them; release builds do nothing.
void CheckErrors(const char* where);
/// GL errors logged since start-up (debug builds).
int ErrorCount();

}  // namespace engine::gl

#include "engine/render/Gl.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine::gl {

namespace {
std::uint32_t g_NextGeneration = 1;
std::uint32_t g_Generation = 0;
int g_ErrorCount = 0;
std::vector<std::uint32_t> g_Alive;
// Deletions waiting for their context to be current again.
std::vector<std::pair<std::uint32_t, std::function<void()>>> g_Pending;

void RunPending(std::uint32_t generation) {
    auto due = std::stable_partition(g_Pending.begin(), g_Pending.end(),
                                     [generation](const auto& p) { return p.first != generation; });
    std::vector<std::function<void()>> run;
    for (auto it = due; it != g_Pending.end(); ++it)
        run.push_back(std::move(it->second));
    g_Pending.erase(due, g_Pending.end());
    for (auto& release : run)
        release();
}
}  // namespace

std::uint32_t OnContextCreated() {
    g_Generation = g_NextGeneration++;
    g_Alive.push_back(g_Generation);
    return g_Generation;
}

void OnContextMadeCurrent(std::uint32_t generation) {
    g_Generation = IsAlive(generation) ? generation : 0;
    if (g_Generation != 0)
        RunPending(g_Generation);
}

void OnContextDestroyed() {
    std::erase(g_Alive, g_Generation);
    std::erase_if(g_Pending, [](const auto& p) { return p.first == g_Generation; });
    g_Generation = 0;
}

bool IsAlive(std::uint32_t generation) {
    return generation != 0 && std::find(g_Alive.begin(), g_Alive.end(), generation) != g_Alive.end();
}

void ReleaseIn(std::uint32_t generation, std::function<void()> release) {
    if (generation != 0 && generation == g_Generation)
        release();
    else if (IsAlive(generation))
        g_Pending.emplace_back(generation, std::move(release));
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

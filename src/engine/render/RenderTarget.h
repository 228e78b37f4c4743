#pragma once
// An offscreen framebuffer: an RGBA8 colour texture and a depth buffer of one size. Used for the
// headless screenshot frame and for post-processing.

#include "engine/core/Math.h"
#include "engine/render/Gl.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    /// Makes (or remakes) the buffers at this size in the current context; false when GL refuses.
    bool Ensure(int width, int height);
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    GLuint Framebuffer() const { return m_Fbo; }
    GLuint ColorTexture() const { return m_Color; }

private:
    void Release();

    int m_Width = 0;
    int m_Height = 0;
    GLuint m_Fbo = 0;
    GLuint m_Color = 0;
    GLuint m_Depth = 0;
    std::uint32_t m_Generation = 0;
};

/// Pixels of a framebuffer (0: the window's), rows from the bottom.
std::vector<Rgba32> ReadPixels(GLuint framebuffer, int width, int height);
/// Pixels (rows from the bottom, as read) encoded in memory as an opaque PNG, rows from the top:
/// RGBA with full alpha (`channels` 4) or RGB (3), since a screen shows no alpha. nullopt when
/// the encoder fails.
std::optional<std::string> EncodeOpaquePng(int width, int height, std::span<const Rgba32> pixels, int channels);
/// Writes pixels (rows from the bottom, as read) as a PNG file; false with the reason in `error`.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<Rgba32>& pixels,
              std::string* error);

}  // namespace engine

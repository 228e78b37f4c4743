#include "engine/render/RenderTarget.h"

#include <fmt/format.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace engine {

RenderTarget::~RenderTarget() {
    Release();
}

void RenderTarget::Release() {
    if (m_Fbo != 0 || m_Color != 0 || m_Depth != 0)
        gl::ReleaseIn(m_Generation, [fbo = m_Fbo, color = m_Color, depth = m_Depth] {
            glDeleteFramebuffers(1, &fbo);
            glDeleteTextures(1, &color);
            glDeleteRenderbuffers(1, &depth);
        });
    m_Fbo = m_Color = m_Depth = 0;
    m_Width = m_Height = 0;
    m_Generation = 0;
}

bool RenderTarget::Ensure(int width, int height) {
    if (m_Fbo != 0 && gl::IsLive(m_Generation) && width == m_Width && height == m_Height)
        return true;
    // Releasing comes before the size check, so a refused size leaves the target empty rather than
    // holding buffers of the old size.
    Release();
    if (width <= 0 || height <= 0 || gl::Generation() == 0)
        return false;
    m_Generation = gl::Generation();
    m_Width = width;
    m_Height = height;
    glGenTextures(1, &m_Color);
    glBindTexture(GL_TEXTURE_2D, m_Color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has a single level, and GL's default minifying filter expects mipmaps; without
    // this line it would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &m_Depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_Depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &m_Fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_Depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Building leaves framebuffer 0 bound, while reusing leaves the binding alone, so callers bind
    // Framebuffer() themselves after either path.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::CheckErrors("creating a render target");
    if (!complete)
        Release();
    return complete;
}

std::vector<Rgba32> ReadPixels(GLuint framebuffer, int width, int height) {
    // Negative sizes count as zero, which gives an empty result without touching GL.
    std::vector<Rgba32> pixels(static_cast<std::size_t>(std::max(width, 0)) *
                               static_cast<std::size_t>(std::max(height, 0)));
    if (pixels.empty())
        return pixels;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // GL_BACK names a buffer of the window's framebuffer only; for a framebuffer object it would
    // be a GL error.
    if (framebuffer == 0)
        glReadBuffer(GL_BACK);
    // RGBA bytes make each row a multiple of 4 (3 pixels are 12 bytes), so GL adds no padding and
    // rows land tightly packed.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl::CheckErrors("reading pixels");
    return pixels;
}

std::optional<std::string> EncodeOpaquePng(int width, int height, std::span<const Rgba32> pixels, int channels) {
    // Files start with the top row; pixels read from GL start with the bottom one.
    const auto stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    std::vector<unsigned char> rows(stride * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // With height 4, output row 0 reads input row 3 and output row 3 reads input row 0.
        const Rgba32* in = pixels.data() + static_cast<std::ptrdiff_t>(height - 1 - y) * width;
        unsigned char* out = rows.data() + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x, out += channels) {
            out[0] = in[x].r;
            out[1] = in[x].g;
            out[2] = in[x].b;
            if (channels == 4)
                out[3] = 255;
        }
    }
    std::string png;
    // stb takes a plain function pointer, so the lambda captures nothing and reaches the string
    // through the context argument.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (stbi_write_png_to_func(append, &png, width, height, channels, rows.data(), static_cast<int>(stride)) == 0)
        return std::nullopt;
    return png;
}

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<Rgba32>& pixels,
              std::string* error) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        if (error != nullptr)
            *error = fmt::format("{}: no image to write", file.string());
        return false;
    }
    // Encoded in memory and written here, because stb's own file writer does not check its
    // writes: a full disk would pass for a written picture.
    const std::optional<std::string> encoded = EncodeOpaquePng(width, height, pixels, 4);
    if (!encoded) {
        if (error != nullptr)
            *error = fmt::format("{}: cannot encode the PNG file", file.string());
        return false;
    }
    const std::string& png = *encoded;
    std::FILE* out = std::fopen(file.c_str(), "wb");
    bool written = out != nullptr && std::fwrite(png.data(), 1, png.size(), out) == png.size();
    // errno is saved before fclose, which may overwrite it.
    int failure = written ? 0 : errno;
    // Closing flushes what is still buffered, so a full disk may show only here. An earlier write
    // failure keeps its own reason.
    if (out != nullptr && std::fclose(out) != 0 && written) {
        written = false;
        failure = errno;
    }
    if (!written) {
        if (error != nullptr)
            *error = fmt::format("{}: cannot write the PNG file{}", file.string(),
                                 failure != 0 ? fmt::format(" ({})", std::strerror(failure)) : std::string());
        return false;
    }
    return true;
}

}  // namespace engine

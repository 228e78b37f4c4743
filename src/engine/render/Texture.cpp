#include "engine/render/Texture.h"

#include "engine/core/World.h"

#include <fmt/format.h>
#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace engine {

Texture::Texture(int width, int height, std::vector<Rgba32> pixels)
    : m_Width(width), m_Height(height), m_Pixels(std::move(pixels)) {
    // Makes the count exactly width * height, which indexing and the upload rely on: missing
    // pixels become opaque white, surplus ones are dropped.
    m_Pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                    Rgba32{255, 255, 255, 255});
}

Texture::~Texture() {
    Release();
}

void Texture::Release() {
    m_Gl.ForEach([](std::uint32_t generation, Upload& upload) {
        if (upload.id != 0)
            gl::ReleaseIn(generation, [id = upload.id] { glDeleteTextures(1, &id); });
    });
    m_Gl.Clear();
}

void Texture::MarkDirty() {
    m_Gl.ForEach([](std::uint32_t, Upload& upload) { upload.dirty = true; });
}

std::shared_ptr<Texture> Texture::FromEncoded(std::string_view bytes, std::string* error) {
    int width = 0;
    int height = 0;
    int channels = 0;
    const auto tooLarge = [&] {
        if (width <= kMaxSide && height <= kMaxSide)
            return false;
        if (error != nullptr)
            *error = fmt::format("a picture of {} × {} pixels, larger than the {} × {} the game takes", width,
                                 height, kMaxSide, kMaxSide);
        return true;
    };
    const auto* encoded = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(std::min<std::size_t>(bytes.size(), std::numeric_limits<int>::max()));
    // The size is read from the header first: a few bytes can claim a picture of gigabytes.
    if (stbi_info_from_memory(encoded, length, &width, &height, &channels) != 0 && tooLarge())
        return nullptr;
    // GL's rows start at the bottom; image files start at the top.
    stbi_set_flip_vertically_on_load(1);
    stbi_uc* data = stbi_load_from_memory(encoded, length, &width, &height, &channels, 4);
    stbi_set_flip_vertically_on_load(0);
    if (data == nullptr) {
        if (error != nullptr)
            *error = fmt::format("not an image ({})", stbi_failure_reason());
        return nullptr;
    }
    if (tooLarge()) {  // a format whose size only decoding tells
        stbi_image_free(data);
        return nullptr;
    }
    std::vector<Rgba32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::memcpy(pixels.data(), data, pixels.size() * sizeof(Rgba32));
    stbi_image_free(data);
    return std::make_shared<Texture>(width, height, std::move(pixels));
}

std::shared_ptr<Texture> Texture::LoadFromResource(std::string_view resourcePath, std::string* error) {
    World* world = World::Current();
    if (world == nullptr) {
        if (error != nullptr)
            *error = fmt::format("texture '{}': no world is running", resourcePath);
        return nullptr;
    }
    const auto bytes = world->Resources().LoadText(resourcePath, error);
    if (!bytes)
        return nullptr;
    std::string reason;
    auto texture = FromEncoded(*bytes, &reason);
    if (!texture && error != nullptr)
        *error = fmt::format("texture '{}': {}", resourcePath, reason);
    return texture;
}

std::shared_ptr<Texture> Texture::Solid(Rgba32 color) {
    return std::make_shared<Texture>(1, 1, std::vector<Rgba32>{color});
}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = Solid(Rgba32{255, 255, 255, 255});
    return white;
}

void Texture::SetPixel(int x, int y, Rgba32 color) {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    m_Pixels[static_cast<std::size_t>(y * m_Width + x)] = color;
    MarkDirty();
}

void Texture::FillRows(int fromRow, int toRow, Rgba32 color) {
    fromRow = std::clamp(fromRow, 0, m_Height);
    toRow = std::clamp(toRow, fromRow, m_Height);
    const auto begin = m_Pixels.begin() + static_cast<std::ptrdiff_t>(fromRow) * m_Width;
    std::fill(begin, begin + static_cast<std::ptrdiff_t>(toRow - fromRow) * m_Width, color);
    MarkDirty();
}

void Texture::SetFilter(TextureFilter filter) {
    m_Filter = filter;
    MarkDirty();
}

void Texture::SetWrap(TextureWrap wrap) {
    m_Wrap = wrap;
    MarkDirty();
}

void Texture::Bind(int unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    Upload& upload = m_Gl.Current([](std::uint32_t generation, Upload& evicted) {
        gl::ReleaseIn(generation, [id = evicted.id] { glDeleteTextures(1, &id); });
    });
    if (upload.id == 0) {
        glGenTextures(1, &upload.id);
        upload.dirty = true;
    }
    glBindTexture(GL_TEXTURE_2D, upload.id);
    if (!upload.dirty)
        return;
    upload.dirty = false;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_Width, m_Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 m_Pixels.data());
    const bool linear = m_Filter == TextureFilter::Linear;
    if (linear)
        glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = m_Wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace engine

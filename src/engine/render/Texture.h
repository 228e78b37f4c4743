#pragma once
// 2D textures: RGBA pixels kept on the CPU (row 0 at the bottom, as GL reads them), uploaded on
// first use in each context that draws with them. Loaded from PNG files by resource path
// ("textures/Course.png"); a file that is not an image is a load error that names it.

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/render/Gl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TextureFilter { Nearest, Linear };
enum class TextureWrap { Repeat, Clamp };

class Texture final : public Asset {
public:
    Texture(int width, int height, std::vector<Rgba32> pixels);
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// The widest and tallest picture FromEncoded takes: what phones' GPUs draw at the least, and
    /// four times the side of the largest picture the game ships.
    static constexpr int kMaxSide = 4096;

    /// Decodes PNG (or any format stb_image reads) from memory; nullptr with the reason in `error`.
    /// A picture wider or taller than kMaxSide is refused before it is decoded: a few bytes can
    /// claim a picture of gigabytes.
    static std::shared_ptr<Texture> FromEncoded(std::string_view bytes, std::string* error);
    /// One pixel of one colour.
    static std::shared_ptr<Texture> Solid(Rgba32 color);
    /// Opaque white: what a material without a texture samples.
    static const std::shared_ptr<Texture>& White();

    template <class Self>
    static std::shared_ptr<Asset> LoadAs(std::string_view resourcePath, std::string* error) {
        return LoadFromResource(resourcePath, error);
    }

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    /// Pixel (x, y), y counted from the bottom row.
    Rgba32 GetPixel(int x, int y) const { return m_Pixels[static_cast<std::size_t>(y * m_Width + x)]; }
    void SetPixel(int x, int y, Rgba32 color);
    /// Rows [fromRow, toRow) all set to `color` at once (clamped to the texture).
    void FillRows(int fromRow, int toRow, Rgba32 color);

    TextureFilter Filter() const { return m_Filter; }
    void SetFilter(TextureFilter filter);
    TextureWrap Wrap() const { return m_Wrap; }
    void SetWrap(TextureWrap wrap);

    /// Binds to texture unit `unit`, uploading first when needed.
    void Bind(int unit);

private:
    static std::shared_ptr<Texture> LoadFromResource(std::string_view resourcePath, std::string* error);
    void Release();

    int m_Width;
    int m_Height;
    std::vector<Rgba32> m_Pixels;
    TextureFilter m_Filter = TextureFilter::Linear;
    TextureWrap m_Wrap = TextureWrap::Repeat;
    void MarkDirty();

    struct Upload {
        GLuint id = 0;
        bool dirty = true;
    };
    // The scene's and the UI's contexts both sample the UI's atlases.
    gl::PerContext<Upload> m_Gl;
};

}  // namespace engine

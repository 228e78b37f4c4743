#pragma once
// A dynamic glyph atlas: glyph coverage bitmaps packed by rows (shelves) into one texture, white
// with the coverage in alpha, so the UI shader's texture × vertex colour tints glyphs directly.
// A full atlas grows once, to its maximum size, keeping every placed glyph where it was (only
// the uvs change, which the version tells users); after that, what does not fit is refused.

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class GlyphAtlas {
public:
    /// Starts at `width` × `height` and may grow once to `maxWidth` × `maxHeight` (equal sizes:
    /// never grows). `padding` empty texels keep neighbours from bleeding into each other.
    GlyphAtlas(int width, int height, int maxWidth, int maxHeight, int padding = 1);

    /// Places a bitmap of `width` × `height` coverage bytes, rows from the top, `pitch` bytes
    /// apart. Returns its bottom-left texel (row 0 at the bottom), or nullopt when it does not
    /// fit even after growing. An empty bitmap takes no room and is placed at (0, 0).
    std::optional<glm::ivec2> Add(int width, int height, const unsigned char* rows, int pitch);

    /// Empties the atlas back to its starting size. Every placed glyph is gone; an atlas that
    /// never grew keeps its texture object.
    void Clear();

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    int GlyphCount() const { return m_GlyphCount; }
    /// Changes whenever placed glyphs move in uv space or vanish (growth, clear): whoever built
    /// vertices against the atlas rebuilds them when it differs from the one they saw.
    std::uint32_t Version() const { return m_Version; }
    const std::shared_ptr<Texture>& GetTexture() const { return m_Texture; }

private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int x = 0;  // next free column
    };
    std::optional<glm::ivec2> Place(int width, int height);
    void Grow();

    int m_Width;
    int m_Height;
    int m_StartWidth;
    int m_StartHeight;
    int m_MaxWidth;
    int m_MaxHeight;
    int m_Padding;
    int m_NextShelfY = 0;
    int m_GlyphCount = 0;
    std::uint32_t m_Version = 1;
    std::vector<Shelf> m_Shelves;
    std::shared_ptr<Texture> m_Texture;
    // The texture a growth replaced, kept alive: a canvas batched earlier in the same frame
    // still names it in its draw calls until it batches again.
    std::shared_ptr<Texture> m_Retired;
};

}  // namespace engine

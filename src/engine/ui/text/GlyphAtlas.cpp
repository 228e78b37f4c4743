/*
 * Packs coverage bitmaps into one texture, on shelves stacked from the bottom up and filled from
 * left to right. Add asks Place for a spot, grows the atlas once if there is none, and then writes
 * the texels. Growing and clearing change the version, which tells users that uvs they computed
 * earlier are stale.
 */
#include "engine/ui/text/GlyphAtlas.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

// White even where transparent, so linear filtering at a glyph's edge fades the alpha without
// darkening the colour.
constexpr Rgba32 kEmpty{255, 255, 255, 0};

std::shared_ptr<Texture> MakeTexture(int width, int height) {
    auto texture = std::make_shared<Texture>(
        width, height,
        std::vector<Rgba32>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kEmpty));
    texture->SetWrap(TextureWrap::Clamp);
    texture->SetFilter(TextureFilter::Linear);
    return texture;
}

}  // namespace

// A maximum below the starting size is raised to it, so growing cannot shrink the atlas.
GlyphAtlas::GlyphAtlas(int width, int height, int maxWidth, int maxHeight, int padding)
    : m_Width(std::max(width, 1)),
      m_Height(std::max(height, 1)),
      m_StartWidth(m_Width),
      m_StartHeight(m_Height),
      m_MaxWidth(std::max(maxWidth, m_Width)),
      m_MaxHeight(std::max(maxHeight, m_Height)),
      m_Padding(std::max(padding, 0)),
      m_Texture(MakeTexture(m_Width, m_Height)) {
}

std::optional<glm::ivec2> GlyphAtlas::Add(int width, int height, const unsigned char* rows, int pitch) {
    if (width <= 0 || height <= 0)
        return glm::ivec2(0, 0);
    auto at = Place(width, height);
    if (!at && (m_Width < m_MaxWidth || m_Height < m_MaxHeight)) {
        Grow();
        at = Place(width, height);
    }
    if (!at)
        return std::nullopt;
    for (int r = 0; r < height; ++r) {
        const unsigned char* row = rows + static_cast<std::ptrdiff_t>(r) * pitch;
        // A bitmap 3 rows high placed at y 10 writes its row 0 to y 12 and its row 2 to y 10.
        const int y = at->y + height - 1 - r;  // bitmap rows run top-down, texture rows bottom-up
        for (int x = 0; x < width; ++x)
            if (row[x] != 0)
                m_Texture->SetPixel(at->x + x, y, Rgba32{255, 255, 255, row[x]});
    }
    ++m_GlyphCount;
    return at;
}

// Padding is added to the right of and above the glyph only; the neighbour's own spot starts after
// it.
std::optional<glm::ivec2> GlyphAtlas::Place(int width, int height) {
    const int w = width + m_Padding;
    const int h = height + m_Padding;
    if (w > m_Width || h > m_Height)
        return std::nullopt;
    // The lowest shelf that takes the glyph without wasting much of its height: glyphs of one
    // size share shelves, a small glyph does not claim a tall shelf's space for long.
    Shelf* best = nullptr;
    for (Shelf& shelf : m_Shelves) {
        // A padded height of 12 accepts shelves from 12 to 12 + 4 + 2 = 18 high.
        if (shelf.height < h || shelf.x + w > m_Width || shelf.height > h + h / 3 + 2)
            continue;
        if (best == nullptr || shelf.height < best->height)
            best = &shelf;
    }
    if (best == nullptr) {
        // Shelves are not resized or merged, so a new one needs free rows above the last.
        if (m_NextShelfY + h > m_Height)
            return std::nullopt;
        m_Shelves.push_back({m_NextShelfY, h, 0});
        m_NextShelfY += h;
        best = &m_Shelves.back();
    }
    const glm::ivec2 at(best->x, best->y);
    best->x += w;
    return at;
}

void GlyphAtlas::Grow() {
    auto grown = MakeTexture(m_MaxWidth, m_MaxHeight);
    // Texels keep their coordinates; only their uvs change.
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x) {
            const Rgba32 texel = m_Texture->GetPixel(x, y);
            if (texel.a != 0)
                grown->SetPixel(x, y, texel);
        }
    m_Width = m_MaxWidth;
    m_Height = m_MaxHeight;
    m_Retired = std::exchange(m_Texture, std::move(grown));
    ++m_Version;
}

void GlyphAtlas::Clear() {
    if (m_Width == m_StartWidth && m_Height == m_StartHeight) {
        // The same texture, emptied where shelves were: whoever holds it never holds a dead one.
        m_Texture->FillRows(0, m_NextShelfY, kEmpty);
    } else {
        // Back at the starting size, the atlas may grow again.
        m_Width = m_StartWidth;
        m_Height = m_StartHeight;
        m_Retired = std::exchange(m_Texture, MakeTexture(m_Width, m_Height));
    }
    m_Shelves.clear();
    m_NextShelfY = 0;
    m_GlyphCount = 0;
    ++m_Version;
}

}  // namespace engine

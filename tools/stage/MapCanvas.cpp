/*
 * Draws in software into one row-major pixel buffer whose row 0 is the top of the page. Strokes
 * and dashes come down to Line, Line to a polygon and two circles, and those fills, like the text,
 * put down their pixels through Blend, which applies the clip and the colour's alpha. Fills test
 * pixel centres, so a pixel is covered wholly or not at all, while text passes on its glyphs'
 * coverage. Text calls measure and draw nothing until a valid font is set. WritePng turns the rows
 * over at the end for the engine's writer.
 */
#include "MapCanvas.h"

#include "engine/core/Utf16.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "engine/ui/text/Font.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace forcerun::stagetool {

using engine::Rgba32;
using engine::Vec2;

// Sizes below 1 become 1, so the buffer has at least one pixel. The buffer and the clip are built
// from the clamped members, which relies on the header declaring m_Width and m_Height before them.
MapCanvas::MapCanvas(int width, int height, Rgba32 background)
    : m_Width(std::max(width, 1)),
      m_Height(std::max(height, 1)),
      m_Pixels(static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height), background),
      m_Clip(0, 0, m_Width, m_Height) {
}

void MapCanvas::SetClip(int x0, int y0, int x1, int y1) {
    // Keeping the clip within the canvas is what lets Blend test the clip alone before it indexes
    // the buffer. On a canvas 100 wide, x from -5 to 300 becomes 0 to 100. A rectangle whose end
    // is not past its start lets no pixel through.
    m_Clip = glm::ivec4(std::clamp(x0, 0, m_Width), std::clamp(y0, 0, m_Height), std::clamp(x1, 0, m_Width),
                        std::clamp(y1, 0, m_Height));
}

// Reading goes by the canvas bounds and not by the clip, so pixels outside the current clip can
// still be inspected.
Rgba32 MapCanvas::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return Rgba32{0, 0, 0, 0};
    return m_Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_Width) + static_cast<std::size_t>(x)];
}

void MapCanvas::Blend(int x, int y, Rgba32 color, float coverage) {
    if (x < m_Clip.x || y < m_Clip.y || x >= m_Clip.z || y >= m_Clip.w)
        return;
    Rgba32& p =
        m_Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_Width) + static_cast<std::size_t>(x)];
    // Coverage and the colour's own alpha multiply: half coverage of a colour with alpha 128 gives
    // about 0.25.
    const float a = std::clamp(coverage, 0.0f, 1.0f) * static_cast<float>(color.a) / 255.0f;
    // Full opacity stores the colour untouched by the mixing below, which keeps opaque shapes
    // exact.
    if (a >= 1.0f) {
        p = Rgba32{color.r, color.g, color.b, 255};
        return;
    }
    // Linear mix rounded to nearest: at a = 0.5, 100 over 200 gives 150.
    const auto mix = [a](std::uint8_t under, std::uint8_t over) {
        return static_cast<std::uint8_t>(std::lround(static_cast<float>(under) * (1.0f - a) + static_cast<float>(over) * a));
    };
    // The stored alpha is the larger of the two, so a translucent colour on an opaque page leaves
    // the page opaque.
    p = Rgba32{mix(p.r, color.r), mix(p.g, color.g), mix(p.b, color.b),
               static_cast<std::uint8_t>(std::max<int>(p.a, std::lround(a * 255.0f)))};
}

void MapCanvas::FillPolygon(const std::vector<Vec2>& points, Rgba32 color) {
    if (points.size() < 3)
        return;
    float top = points[0].y;
    float bottom = points[0].y;
    for (const Vec2& p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // First and last rows whose centres lie within the polygon's height, cut to the canvas. A top
    // of 2.3 starts at row 2, whose centre is 2.5.
    const int y0 = std::max(0, static_cast<int>(std::ceil(top - 0.5f)));
    const int y1 = std::min(m_Height - 1, static_cast<int>(std::floor(bottom - 0.5f)));
    std::vector<float> crossings;
    for (int y = y0; y <= y1; ++y) {
        // Scanline through the pixel centres; an edge counts from its upper end, not its lower
        // one, so a vertex on the line is crossed once.
        const float cy = static_cast<float>(y) + 0.5f;
        crossings.clear();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vec2& a = points[i];
            const Vec2& b = points[(i + 1) % points.size()];
            // One end must be strictly below the line and the other not, so a horizontal edge
            // never passes and the division by b.y - a.y cannot be by zero.
            if ((a.y <= cy && b.y > cy) || (b.y <= cy && a.y > cy))
                crossings.push_back(a.x + (cy - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        // Sorted from left to right, the crossings pair up into the inside spans of the even-odd
        // rule. A row through a notch has four crossings and fills two spans.
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Pixels whose centres lie in the span, both ends included: a span from 2.2 to 5.0
            // fills pixels 2 to 4.
            const int x0 = std::max(0, static_cast<int>(std::ceil(crossings[i] - 0.5f)));
            const int x1 = std::min(m_Width - 1, static_cast<int>(std::floor(crossings[i + 1] - 0.5f)));
            for (int x = x0; x <= x1; ++x)
                Blend(x, y, color);
        }
    }
}

void MapCanvas::StrokePolygon(const std::vector<Vec2>& points, float width, Rgba32 color) {
    if (points.size() < 2)
        return;
    // Polyline draws an open chain, so the first point is repeated to get the side that closes the
    // outline. The stroke is centred on the outline, half its width falling outside.
    std::vector<Vec2> closed = points;
    closed.push_back(points.front());
    Polyline(closed, width, color);
}

void MapCanvas::FillCircle(Vec2 center, float radius, Rgba32 color) {
    // Written as a negation so that a NaN radius is turned away along with zero and negative ones.
    if (!(radius > 0.0f))
        return;
    // The box is rounded outwards and the centre test below decides. A circle too small to reach a
    // pixel centre draws nothing, such as radius 0.4 around a pixel's corner.
    const int y0 = std::max(0, static_cast<int>(std::floor(center.y - radius)));
    const int y1 = std::min(m_Height - 1, static_cast<int>(std::ceil(center.y + radius)));
    const int x0 = std::max(0, static_cast<int>(std::floor(center.x - radius)));
    const int x1 = std::min(m_Width - 1, static_cast<int>(std::ceil(center.x + radius)));
    const float r2 = radius * radius;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - center.x;
            const float dy = static_cast<float>(y) + 0.5f - center.y;
            if (dx * dx + dy * dy <= r2)
                Blend(x, y, color);
        }
}

void MapCanvas::Line(Vec2 a, Vec2 b, float width, Rgba32 color) {
    const float half = width * 0.5f;
    const Vec2 d = b - a;
    const float length = glm::length(d);
    // A segment this short has no usable direction, and dividing by its length could be by zero;
    // the two end circles then draw it as a dot.
    if (length > 1e-4f) {
        // Perpendicular to the segment and half the width long. From (0, 0) to (10, 0) at width 4
        // it is (0, 2), so the quad spans y from -2 to 2.
        const Vec2 n = Vec2(-d.y, d.x) / length * half;
        FillPolygon({a + n, b + n, b - n, a - n}, color);
    }
    // Round ends (and joins, for chains); an opaque colour keeps the overlaps invisible.
    FillCircle(a, half, color);
    FillCircle(b, half, color);
}

void MapCanvas::Polyline(const std::vector<Vec2>& points, float width, Rgba32 color, float dash, float gap) {
    if (points.size() < 2)
        return;
    // Dashing needs both lengths above zero: with both at zero the loop below would take steps of
    // 0 and not end.
    if (!(dash > 0.0f) || !(gap > 0.0f)) {
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            Line(points[i], points[i + 1], width, color);
        return;
    }
    // Where the pattern stands: `along` pixels into the current dash (on) or gap (off).
    bool on = true;
    // Kept outside the segment loop so the pattern runs on across joins. With dash 6, gap 4 and
    // segments 8 long, the first segment ends 2 into a gap, and the second starts with the
    // remaining 2. Line's round ends lengthen each dash by half the width at both ends, so a gap
    // looks shorter by one width.
    float along = 0.0f;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec2 a = points[i];
        const Vec2 b = points[i + 1];
        const float length = glm::length(b - a);
        float done = 0.0f;
        // A segment of zero length skips this loop, which also keeps the divisions by length below
        // valid.
        while (done < length) {
            const float phase = on ? dash : gap;
            const float step = std::min(phase - along, length - done);
            if (on)
                Line(a + (b - a) * (done / length), a + (b - a) * ((done + step) / length), width, color);
            done += step;
            along += step;
            // The tolerance takes up float rounding, so a phase that ends a hair short does not
            // leave a sliver to draw.
            if (along >= phase - 1e-4f) {
                along = 0.0f;
                on = !on;
            }
        }
    }
}

void MapCanvas::SetFont(std::shared_ptr<engine::Font> font) {
    m_Font = std::move(font);
}

bool MapCanvas::HasFont() const {
    return m_Font && m_Font->IsValid();
}

float MapCanvas::TextWidth(std::string_view text, int pixelSize) const {
    if (!HasFont())
        return 0.0f;
    float width = 0.0f;
    for (std::size_t pos = 0; pos < text.size();) {
        // DecodeUtf8 moves pos past the character it reads, which is why the loop has no step of
        // its own.
        const char32_t c = engine::utf::DecodeUtf8(text, pos);
        if (const engine::GlyphInfo* glyph = m_Font->GetGlyph(c, m_Font->RasterSize(pixelSize)))
            width += glyph->advance;
    }
    return width;
}

float MapCanvas::CapHeight(int pixelSize) const {
    if (!HasFont())
        return 0.0f;
    // A capital H stands for all capitals; its top is the height above the baseline that Text also
    // uses to place a glyph.
    const engine::GlyphInfo* glyph = m_Font->GetGlyph(U'H', m_Font->RasterSize(pixelSize));
    return glyph != nullptr ? static_cast<float>(glyph->top) : 0.0f;
}

void MapCanvas::Text(std::string_view text, float x, float baseline, int pixelSize, Rgba32 color) {
    if (!HasFont())
        return;
    const int size = m_Font->RasterSize(pixelSize);
    float pen = x;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = engine::utf::DecodeUtf8(text, pos);
        const engine::GlyphInfo* glyph = m_Font->GetGlyph(c, size);
        if (glyph == nullptr)
            return;
        // A glyph with no pixels in the atlas draws nothing but still moves the pen below.
        if (glyph->inAtlas) {
            // The atlas is read back after the glyph call, since a glyph may have grown it.
            const engine::Texture& atlas = *m_Font->AtlasTexture();
            // Only the drawn position is rounded; the pen keeps its fraction, so rounding does not
            // add up along the line.
            const int left = static_cast<int>(std::lround(pen)) + glyph->left;
            const int top = static_cast<int>(std::lround(baseline)) - glyph->top;
            for (int r = 0; r < glyph->height; ++r) {
                // Atlas rows run bottom-up: the bitmap's top row is the highest texel row.
                const int ay = glyph->atlas.y + glyph->height - 1 - r;
                // For a glyph 8 high at atlas row 40, r = 0 reads row 47 and r = 7 reads row 40.
                for (int col = 0; col < glyph->width; ++col) {
                    const std::uint8_t coverage = atlas.GetPixel(glyph->atlas.x + col, ay).a;
                    if (coverage != 0)
                        Blend(left + col, top + r, color, static_cast<float>(coverage) / 255.0f);
                }
            }
        }
        pen += glyph->advance;
    }
}

bool MapCanvas::WritePng(const std::string& path, std::string* error) const {
    // The engine's writer takes rows from the bottom, as GL reads them.
    std::vector<Rgba32> rows(m_Pixels.size());
    // Row y goes to m_Height - 1 - y: on a canvas 3 high, row 0 becomes row 2.
    for (int y = 0; y < m_Height; ++y)
        std::copy_n(m_Pixels.begin() + static_cast<std::ptrdiff_t>(y) * m_Width, m_Width,
                    rows.begin() + static_cast<std::ptrdiff_t>(m_Height - 1 - y) * m_Width);
    // A page of flat colours packs as small unfiltered as with stb's per-row filter search, and
    // a shallower match search costs it nothing: stage 2's page took 233 ms at stb's defaults and
    // 110 ms this way, at 3% more bytes. Set for this write only.
    struct Settings {
        // These are stb's global variables. The members copy them before the assignments below,
        // and the destructor puts them back once the writer has returned, whether it succeeded or
        // not.
        int level = stbi_write_png_compression_level;
        int filter = stbi_write_force_png_filter;
        ~Settings() {
            stbi_write_png_compression_level = level;
            stbi_write_force_png_filter = filter;
        }
    } restore;
    stbi_write_png_compression_level = 5;
    stbi_write_force_png_filter = 0;
    return engine::WritePng(path, m_Width, m_Height, rows, error);
}

}  // namespace forcerun::stagetool

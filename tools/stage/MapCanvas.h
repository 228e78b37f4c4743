#pragma once
// A small CPU canvas for the designer tools' pictures: an RGBA buffer, rows from the top, with
// filled polygons, thick and dashed lines, circles and text. No GL: the tools run headless and
// draw pages, not frames. Shapes are filled at pixel centres without anti-aliasing, so a shape's
// colour is exact wherever it covers (a picture can be checked pixel by pixel) and a printed page
// stays crisp at its size; text is blended by its glyphs' coverage.

#include "engine/core/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Font;
}

namespace forcerun::stagetool {

class MapCanvas {
public:
    MapCanvas(int width, int height, engine::Rgba32 background);

    /// The pixel at (x, y), y from the top; transparent black outside the canvas.
    engine::Rgba32 At(int x, int y) const;

    /// Drawing stays inside x0 <= x < x1, y0 <= y < y1 until the clip is reset.
    void SetClip(int x0, int y0, int x1, int y1);
    void ResetClip() { SetClip(0, 0, m_Width, m_Height); }

    /// Blends `color` (by its alpha) into one pixel; outside the canvas or the clip nothing happens.
    void Blend(int x, int y, engine::Rgba32 color, float coverage = 1.0f);
    /// A simple polygon (convex or not; even-odd rule), points in pixels.
    void FillPolygon(const std::vector<engine::Vec2>& points, engine::Rgba32 color);
    void StrokePolygon(const std::vector<engine::Vec2>& points, float width, engine::Rgba32 color);
    void FillCircle(engine::Vec2 center, float radius, engine::Rgba32 color);
    /// A segment `width` pixels thick, with round ends.
    void Line(engine::Vec2 a, engine::Vec2 b, float width, engine::Rgba32 color);
    /// A chain of segments with round joins. `dash` and `gap` (pixels, both > 0) make it dashed,
    /// the pattern running on across the joins.
    void Polyline(const std::vector<engine::Vec2>& points, float width, engine::Rgba32 color, float dash = 0.0f,
                  float gap = 0.0f);

    /// Sets the font of the text calls; without one (or with one that cannot be opened) text is
    /// measured as empty and not drawn.
    void SetFont(std::shared_ptr<engine::Font> font);
    /// Width in pixels of one line of UTF-8 text at `pixelSize`.
    float TextWidth(std::string_view text, int pixelSize) const;
    /// One line of UTF-8 text with its baseline's left end at (x, baseline).
    void Text(std::string_view text, float x, float baseline, int pixelSize, engine::Rgba32 color);
    /// The distance from the baseline to the top of a capital, for placing text in boxes.
    float CapHeight(int pixelSize) const;

    /// Writes the canvas as a PNG file; false with the reason (naming the file) in `error`.
    bool WritePng(const std::string& path, std::string* error) const;

private:
    bool HasFont() const;
    int m_Width;
    int m_Height;
    std::vector<engine::Rgba32> m_Pixels;
    glm::ivec4 m_Clip;  // x0, y0, x1, y1
    std::shared_ptr<engine::Font> m_Font;
};

}  // namespace forcerun::stagetool

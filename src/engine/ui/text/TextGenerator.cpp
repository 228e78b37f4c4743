#include "engine/ui/text/TextGenerator.h"

#include "engine/ui/text/Font.h"
#include "engine/core/Utf16.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A hair of slack so that a text measured to fit its own preferred width still fits.
constexpr float kFitEpsilon = 0.01f;

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Characters of scripts written without spaces, where a line may break between any two.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||  // radicals, CJK punctuation, kana, unified ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full- and half-width forms
           (c >= 0x20000 && c <= 0x3FFFF);  // ideographs outside the Basic Multilingual Plane
}

float Snap(float v, bool snap) {
    return snap ? std::round(v) : v;
}

}  // namespace

bool TextGenerator::Populate(std::string_view utf8, const TextGenerationSettings& settings) {
    return Populate(utf::ToUtf16(utf8), settings);
}

bool TextGenerator::Populate(std::u16string_view text, const TextGenerationSettings& settings) {
    TextLayout& out = m_Layout;
    out.characters.clear();
    out.lines.clear();
    out.quads.clear();
    out.characterCountVisible = 0;
    out.size = Vec2(0.0f);
    Font* font = settings.font;
    if (font == nullptr || !font->IsValid())
        return false;

    const float scale = settings.scaleFactor > 0.0f ? settings.scaleFactor : 1.0f;
    const float baseSize = std::max(settings.fontSize, 0.0f) * scale;  // pixels
    const Vec2 extent = glm::max(settings.generationExtents, Vec2(0.0f)) * scale;

    // Characters with their glyphs. Glyphs are rasterised here on first use, so the atlas may
    // grow while this text is built; the version read after the loop is the one uvs refer to.
    ParseRichText(text, settings.richText).swap(m_Runs);
    m_Items.clear();
    for (std::size_t r = 0; r < m_Runs.size(); ++r) {
        const RichTextRun& run = m_Runs[r];
        const float size = run.style.size > 0.0f ? run.style.size * scale : baseSize;
        const int pixels = std::max(1, static_cast<int>(std::lround(size)));
        const int raster = font->RasterSize(pixels);
        const float k = size / static_cast<float>(raster);
        for (std::size_t pos = static_cast<std::size_t>(run.begin);
             pos < static_cast<std::size_t>(run.end);) {
            Item item;
            item.index = static_cast<int>(pos);
            item.c = utf::DecodeUtf16(text, pos);
            item.units = static_cast<int>(pos) - item.index;
            item.run = static_cast<int>(r);
            item.rasterSize = raster;
            item.scale = k;
            item.glyph = font->GetGlyph(item.c, raster, run.style.bold);
            item.advance = item.glyph != nullptr ? item.glyph->advance * k : 0.0f;
            m_Items.push_back(item);
        }
    }

    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap && extent.x > 0.0f;
    BreakLines(extent.x, wrap, static_cast<int>(text.size()));
    for (LineSpan& line : m_Spans)
        MeasureLine(line, *font, baseSize);

    // Lines that fit: with truncation, only those whose whole height lies inside the extent.
    const float spacing = settings.lineSpacing;
    std::size_t kept = 0;
    float cursor = 0.0f;  // the next line's top, down from the first line's top
    float used = 0.0f;    // down to the last kept line's bottom
    for (const LineSpan& line : m_Spans) {
        const float bottom = cursor + line.height;
        if (settings.verticalOverflow == VerticalWrapMode::Truncate && bottom > extent.y + kFitEpsilon)
            break;
        used = bottom;
        cursor += line.height * spacing;
        ++kept;
    }

    const Vec2 origin = -settings.pivot * extent;  // the extent's lower-left corner
    const int column = static_cast<int>(settings.alignment) % 3;
    const int row = static_cast<int>(settings.alignment) / 3;
    float top = origin.y + extent.y;
    if (row == 1)
        top -= (extent.y - used) * 0.5f;
    else if (row == 2)
        top -= extent.y - used;
    top = Snap(top, settings.pixelSnap);

    GlyphAtlas& atlas = font->Atlas();
    const Vec2 atlasSize(static_cast<float>(atlas.Width()), static_cast<float>(atlas.Height()));
    out.atlasVersion = atlas.Version();
    out.lines.reserve(kept);
    out.characters.reserve(m_Items.size() + 1);
    const float inv = 1.0f / scale;
    float widest = 0.0f;
    float penX = origin.x;
    int endIndex = 0;
    for (std::size_t l = 0; l < kept; ++l) {
        const LineSpan& line = m_Spans[l];
        widest = std::max(widest, line.width);
        float x = origin.x;
        if (column == 1)
            x += (extent.x - line.width) * 0.5f;
        else if (column == 2)
            x += extent.x - line.width;
        penX = Snap(x, settings.pixelSnap);
        const float leading = (line.height - line.ascender - line.descender) * 0.5f;
        const float baseline = Snap(top - leading - line.ascender, settings.pixelSnap);
        out.lines.push_back({line.startIndex, line.height * inv, top * inv});
        endIndex = line.startIndex;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Item& item = m_Items[i];
            out.characters.push_back({item.index, Vec2(penX, top) * inv, item.advance * inv});
            out.characterCountVisible += item.units;
            endIndex = item.index + item.units;
            const GlyphInfo* g = item.glyph;
            if (g != nullptr && g->inAtlas) {
                TextQuad quad;
                // Each glyph's bitmap starts on a whole pixel, even where advances are fractional.
                const Vec2 min(Snap(penX, settings.pixelSnap) + static_cast<float>(g->left) * item.scale,
                               baseline + static_cast<float>(g->top - g->height) * item.scale);
                quad.min = min * inv;
                quad.max =
                    (min + Vec2(static_cast<float>(g->width), static_cast<float>(g->height)) * item.scale) *
                    inv;
                quad.uvMin = Vec2(g->atlas) / atlasSize;
                quad.uvMax = Vec2(g->atlas + glm::ivec2(g->width, g->height)) / atlasSize;
                const auto& style = m_Runs[static_cast<std::size_t>(item.run)].style;
                if (style.color) {
                    quad.color = *style.color;
                    quad.color.a = static_cast<std::uint8_t>(style.color->a * settings.color.a / 255);
                } else {
                    quad.color = settings.color;
                }
                out.quads.push_back(quad);
            }
            penX += item.advance;
        }
        if (l + 1 < kept)
            top -= line.height * spacing;
    }
    if (kept > 0) {
        // The caret's place after the last kept character: after a closing line break it is the
        // next line's start, which is kept (a text ending in "\n" ends on an empty line).
        const TextLine& last = out.lines.back();
        out.characters.push_back({endIndex, Vec2(penX * inv, last.top), 0.0f});
    }
    out.size = Vec2(widest, used) * inv;
    return true;
}

void TextGenerator::BreakLines(float maxWidth, bool wrap, int textLength) {
    m_Spans.clear();
    std::size_t lineBegin = 0;
    std::size_t lastBreak = 0;  // where a new line may begin; 0 or lineBegin: none yet
    float penX = 0.0f;
    auto endLine = [&](std::size_t end, std::size_t next) {
        LineSpan span;
        span.begin = lineBegin;
        span.end = end;
        span.startIndex = lineBegin < m_Items.size() ? m_Items[lineBegin].index : textLength;
        m_Spans.push_back(span);
        lineBegin = next;
        lastBreak = next;
        penX = 0.0f;
    };
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        const Item& item = m_Items[i];
        if (item.c == U'\n') {
            endLine(i + 1, i + 1);
            continue;
        }
        if (i > lineBegin) {
            const char32_t prev = m_Items[i - 1].c;
            const bool breakable = !IsSpace(item.c) && (IsSpace(prev) || IsCjk(item.c) || IsCjk(prev)) &&
                                   item.c != 0x00A0 && prev != 0x00A0;
            if (breakable)
                lastBreak = i;
            // Spaces may hang past the edge: they end the line, they never start the next.
            if (wrap && !IsSpace(item.c) && penX + item.advance > maxWidth + kFitEpsilon) {
                const std::size_t at = lastBreak > lineBegin ? lastBreak : i;
                endLine(at, at);
                i = at - 1;  // lay the moved characters out again on the new line
                continue;
            }
        }
        penX += item.advance;
    }
    endLine(m_Items.size(), m_Items.size());
}

void TextGenerator::MeasureLine(LineSpan& line, Font& font, float baseSize) {
    float width = 0.0f;
    float contentWidth = 0.0f;
    float ascender = 0.0f;
    float descender = 0.0f;
    float height = 0.0f;
    int lastRaster = -1;
    float lastScale = 0.0f;
    for (std::size_t i = line.begin; i < line.end; ++i) {
        const Item& item = m_Items[i];
        width += item.advance;
        if (!IsSpace(item.c) && item.c != U'\n')
            contentWidth = width;
        if (item.rasterSize == lastRaster && item.scale == lastScale)
            continue;
        lastRaster = item.rasterSize;
        lastScale = item.scale;
        const FontLineMetrics m = font.LineMetrics(item.rasterSize);
        ascender = std::max(ascender, m.ascender * item.scale);
        descender = std::max(descender, m.descender * item.scale);
        height = std::max(height, m.lineHeight * item.scale);
    }
    if (height == 0.0f) {
        // An empty line is as tall as the text's own size.
        const int pixels = std::max(1, static_cast<int>(std::lround(baseSize)));
        const int raster = font.RasterSize(pixels);
        const float k = baseSize / static_cast<float>(raster);
        const FontLineMetrics m = font.LineMetrics(raster);
        ascender = m.ascender * k;
        descender = m.descender * k;
        height = m.lineHeight * k;
    }
    line.width = contentWidth;
    line.ascender = ascender;
    line.descender = descender;
    line.height = height;
}

float TextGenerator::GetPreferredWidth(std::u16string_view text, TextGenerationSettings settings) {
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.generationExtents = Vec2(0.0f);
    settings.pivot = Vec2(0.0f);
    Populate(text, settings);
    return m_Layout.size.x;
}

float TextGenerator::GetPreferredHeight(std::u16string_view text, TextGenerationSettings settings) {
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.generationExtents.y = 0.0f;
    settings.pivot = Vec2(0.0f);
    Populate(text, settings);
    return m_Layout.size.y;
}

}  // namespace engine

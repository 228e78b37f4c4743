#pragma once
// The text layout generator: a string and its generation settings in, lines, characters, the
// count of visible characters and the glyph quads out.
//
// Indices and counts are UTF-16 code units of the text as given, rich-text tags included in the
// indices but never counted as characters (see Utf16.h). Line breaking is kept simple: at spaces
// for Latin text, between any two characters where one of them is Japanese (or other CJK), and
// at "\n". The game's own helpers move forbidden line heads by inserting "\n".
//
// Coordinates are in the extent's units with the pivot at the origin, y up: the extent spans
// -pivot * extent to (1 - pivot) * extent. Work happens in pixels (units × scaleFactor) so that
// screen text lands on whole pixels.

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/ui/text/RichText.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Font;
struct GlyphInfo;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
/// Wrap: lines break to stay within the width (an extent 0 wide wraps nothing). Overflow: lines
/// run on past it.
enum class HorizontalWrapMode { Wrap, Overflow };
/// Truncate: lines that do not fit the height whole are dropped. Overflow: all are kept.
enum class VerticalWrapMode { Truncate, Overflow };

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::array<EnumEntry<TextAnchor>, 9> Entries{{
        {TextAnchor::UpperLeft, "UpperLeft"},
        {TextAnchor::UpperCenter, "UpperCenter"},
        {TextAnchor::UpperRight, "UpperRight"},
        {TextAnchor::MiddleLeft, "MiddleLeft"},
        {TextAnchor::MiddleCenter, "MiddleCenter"},
        {TextAnchor::MiddleRight, "MiddleRight"},
        {TextAnchor::LowerLeft, "LowerLeft"},
        {TextAnchor::LowerCenter, "LowerCenter"},
        {TextAnchor::LowerRight, "LowerRight"},
    }};
};
template <>
struct EnumNames<HorizontalWrapMode> {
    static constexpr std::array<EnumEntry<HorizontalWrapMode>, 2> Entries{{
        {HorizontalWrapMode::Wrap, "Wrap"},
        {HorizontalWrapMode::Overflow, "Overflow"},
    }};
};
template <>
struct EnumNames<VerticalWrapMode> {
    static constexpr std::array<EnumEntry<VerticalWrapMode>, 2> Entries{{
        {VerticalWrapMode::Truncate, "Truncate"},
        {VerticalWrapMode::Overflow, "Overflow"},
    }};
};

struct TextGenerationSettings {
    Font* font = nullptr;
    float fontSize = 36.0f;  ///< units of the extent (reference units on a canvas)
    Rgba32 color{255, 255, 255, 255};
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;  ///< multiplies the distance from one line's top to the next's
    bool richText = true;      ///< tags become runs, never characters
    float scaleFactor = 1.0f;  ///< pixels per unit: glyphs are rasterised at fontSize × this
    /// Positions are rounded to whole pixels (screen text); off for text scaled in the world.
    bool pixelSnap = true;
    Vec2 generationExtents{0.0f};
    Vec2 pivot{0.5f};
};

/// One character of the text as laid out.
struct TextCharacter {
    int index = 0;         ///< UTF-16 index in the text
    Vec2 position{0.0f};   ///< the top-left of its cell: pen x, line top
    float advance = 0.0f;  ///< pen advance (0 for a line break)
};

struct TextLine {
    int startCharIdx = 0;  ///< UTF-16 index of its first character
    float height = 0.0f;
    float top = 0.0f;  ///< y of its top edge
};

/// A glyph to draw: a rectangle, where it sits in the font's atlas, its colour.
struct TextQuad {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    Vec2 uvMin{0.0f};
    Vec2 uvMax{0.0f};
    Rgba32 color{255, 255, 255, 255};
};

struct TextLayout {
    /// The characters of the lines kept, in text order, then one closing entry where a caret
    /// after the last of them would stand (index: the UTF-16 index after it).
    std::vector<TextCharacter> characters;
    /// At least one line, even for an empty text (the caret needs one), unless truncation
    /// dropped them all.
    std::vector<TextLine> lines;
    /// UTF-16 units of the characters on the lines kept (tags not counted). For a text without
    /// tags this is where the shown part ends.
    int characterCountVisible = 0;
    std::vector<TextQuad> quads;
    /// Width of the widest line kept (trailing spaces left out) and height of the lines kept.
    Vec2 size{0.0f};
    /// The font's atlas version the quads' uvs refer to.
    std::uint32_t atlasVersion = 0;
};

class TextGenerator {
public:
    /// Lays `text` out. False, with an empty layout (nothing drawn), when the font is missing or
    /// cannot be opened.
    bool Populate(std::u16string_view text, const TextGenerationSettings& settings);
    bool Populate(std::string_view utf8, const TextGenerationSettings& settings);

    const TextLayout& Layout() const { return m_Layout; }
    const std::vector<TextCharacter>& Characters() const { return m_Layout.characters; }
    const std::vector<TextLine>& Lines() const { return m_Layout.lines; }
    int CharacterCountVisible() const { return m_Layout.characterCountVisible; }
    const std::vector<TextQuad>& Quads() const { return m_Layout.quads; }

    /// The width the text asks for: its widest line when nothing wraps.
    float GetPreferredWidth(std::u16string_view text, TextGenerationSettings settings);
    /// The height the text asks for at the settings' width, nothing truncated.
    float GetPreferredHeight(std::u16string_view text, TextGenerationSettings settings);

private:
    struct Item {
        char32_t c = 0;
        int index = 0;
        int units = 1;
        int run = 0;
        float advance = 0.0f;  // pixels
        float scale = 1.0f;    // drawn size / raster size
        int rasterSize = 0;
        const GlyphInfo* glyph = nullptr;
    };
    struct LineSpan {
        std::size_t begin = 0;
        std::size_t end = 0;  // one past its last item
        int startIndex = 0;
        float width = 0.0f;  // pixels, trailing spaces left out
        float ascender = 0.0f;
        float descender = 0.0f;
        float height = 0.0f;
    };

    void BreakLines(float maxWidth, bool wrap, int textLength);
    void MeasureLine(LineSpan& line, Font& font, float baseSize);

    TextLayout m_Layout;
    std::vector<RichTextRun> m_Runs;
    std::vector<Item> m_Items;
    std::vector<LineSpan> m_Spans;
};

}  // namespace engine

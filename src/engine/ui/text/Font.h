#pragma once
// A font: one FreeType face over a font file and its dynamic glyph atlas. Glyphs are rasterised
// on first use, at the pixel size they are drawn at (pixel-exact screen text), or, when the
// font samples at one fixed size, at that size and scaled by whoever draws them (mesh text).
// JSON form ("fonts/IPAGothic.json"):
//   { "m_FontFile": "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "m_AtlasWidth": 1024 }
// A relative m_FontFile is a resource path under the assets folder.
//
// A font whose file is missing or unreadable loads all the same (a scene that names it still
// loads); it logs one error naming the file, and texts drawn with it draw nothing.

#include "engine/core/Event.h"
#include "engine/core/ParamAsset.h"
#include "engine/ui/text/GlyphAtlas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

/// One rasterised glyph, in pixels of the size it was rasterised at.
struct GlyphInfo {
    float advance = 0.0f;  ///< pen advance after the glyph
    int left = 0;          ///< bitmap's left edge right of the pen
    int top = 0;           ///< bitmap's top edge above the baseline
    int width = 0;
    int height = 0;
    glm::ivec2 atlas{0, 0};  ///< bitmap's bottom-left texel in the atlas
    /// The bitmap sits in the atlas (false for blank glyphs, and for ones that did not fit).
    bool inAtlas = false;
    /// The face has no glyph for the character (its placeholder box is drawn instead).
    bool missing = false;
};

/// Vertical metrics of a face at one pixel size, in pixels.
struct FontLineMetrics {
    float ascender = 0.0f;    ///< baseline to the top of the line
    float descender = 0.0f;   ///< baseline to the bottom of the line (positive)
    float lineHeight = 0.0f;  ///< baseline to baseline
};

class Font : public ParamAsset {
public:
    Font();
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// A font over `fontFile` made in code (tests, tools).
    static std::shared_ptr<Font> FromFile(std::string fontFile);

    void VisitFields(FieldVisitor& v) override;

    const std::string& FontFile() const { return m_FontFile; }
    /// Opens the face on first call; false (after one logged error) when it cannot be opened.
    bool IsValid();

    /// The pixel size glyphs for `pixelSize` are rasterised at: itself, or the fixed sampling size.
    int RasterSize(int pixelSize) const;
    FontLineMetrics LineMetrics(int rasterSize);
    /// The glyph of `c` at `rasterSize`, rasterised and packed on first use; nullptr only when
    /// the font is not valid. A glyph the atlas has no room for comes back with inAtlas false.
    const GlyphInfo* GetGlyph(char32_t c, int rasterSize, bool bold = false);
    /// The face has a glyph of its own for `c`.
    bool HasCharacter(char32_t c);

    /// Adds the glyphs of `text` (UTF-8, no tags) at the sampling size to the atlas (32 pixels
    /// for a font that rasterises at each size drawn). False when any
    /// character could not be added (the face lacks it or the atlas is full); those characters,
    /// each once, go to `missing` when given. Line breaks and other control characters need no glyph.
    bool TryAddCharacters(std::string_view text, std::string* missing = nullptr);
    /// Empties the atlas and forgets every glyph; users re-render through OnAtlasRebuilt.
    void ClearDynamicData();

    GlyphAtlas& Atlas();
    const std::shared_ptr<Texture>& AtlasTexture() { return Atlas().GetTexture(); }
    /// The atlas's version (see GlyphAtlas::Version).
    std::uint32_t AtlasVersion() { return Atlas().Version(); }
    /// Raised after the atlas grew or was cleared: vertices built before hold stale uvs.
    Event<> OnAtlasRebuilt;

    /// Settings for fonts made in code; set before first use.
    void SetAtlasSize(int width, int height, bool growOnce);
    void SetSamplingPointSize(int pixels) { m_SamplingPointSize = pixels; }

protected:
    std::string m_FontFile;
    int m_AtlasWidth = 1024;
    int m_AtlasHeight = 1024;
    /// A full atlas doubles once in each direction before it refuses glyphs.
    bool m_GrowOnce = true;
    /// 0: rasterise at each size drawn; N: rasterise at N pixels and scale.
    int m_SamplingPointSize = 0;
    int m_Padding = 1;

private:
    struct Face;
    bool Open();
    GlyphInfo Rasterise(char32_t c, int rasterSize, bool bold);

    std::unique_ptr<Face> m_Face;
    bool m_Tried = false;
    std::unique_ptr<GlyphAtlas> m_Atlas;
    std::unordered_map<std::uint64_t, GlyphInfo> m_Glyphs;
    std::unordered_map<int, FontLineMetrics> m_Metrics;
};

/// The font of mesh text in the world: glyphs sampled at one size into an atlas of a fixed,
/// configurable capacity. Its users add the glyphs of their strings and, when the atlas is full,
/// clear it and set their texts again (the text helpers do).
class FontAsset final : public Font {
public:
    FontAsset();
    static std::shared_ptr<FontAsset> FromFile(std::string fontFile, int atlasWidth, int atlasHeight,
                                               int samplingPointSize);
};

}  // namespace engine

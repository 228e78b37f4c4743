/*
 * Turns characters into glyph bitmaps through FreeType on demand and remembers the results.
 * GetGlyph looks in its cache first; on a miss it opens the face if that was not tried yet,
 * rasterises the glyph, packs the bitmap into the atlas and caches its placement. Cached
 * placements only mean something for the atlas they were made in, so the two are emptied together.
 * Face and atlas are made lazily from the fields, so settings belong before first use.
 */
#include "engine/ui/text/Font.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/Utf16.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace engine {
namespace {

constexpr int kMaxRasterSize = 1023;  // fits the glyph key's 10 bits

// Bit 0 is bold, bits 1 to 10 the size, the rest the character: 'A' (65) at size 32 in bold gives
// 133120 + 64 + 1 = 133185. A larger size would spill into the character's bits, hence the limit
// in RasterSize.
std::uint64_t GlyphKey(char32_t c, int size, bool bold) {
    return (static_cast<std::uint64_t>(c) << 11) | (static_cast<std::uint64_t>(size) << 1) | (bold ? 1u : 0u);
}

bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

std::string FreeTypeError(FT_Error error) {
    if (const char* text = FT_Error_String(error))
        return text;
    // Debian's FreeType is built without its message table; the errors a font file meets:
    switch (error) {
        case FT_Err_Cannot_Open_Resource:
            return "cannot open the file";
        case FT_Err_Unknown_File_Format:
            return "not a font file";
        case FT_Err_Invalid_File_Format:
            return "damaged font file";
        default:
            return "FreeType error " + std::to_string(error);
    }
}

}  // namespace

// Owns the FreeType handles. Either may still be null when Open gives up halfway, so the
// destructor checks both.
struct Font::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int size = 0;  // the pixel size set on the face

    ~Face() {
        // The face goes first: closing the library also frees the faces open in it, which would
        // leave this handle dangling.
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
    bool SetSize(int pixels) {
        if (size == pixels)
            return true;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0)
            return false;
        // Recorded only once FreeType has accepted the size, so a failed change is not mistaken
        // for the current one.
        size = pixels;
        return true;
    }
};

// Defaulted here rather than in the header because destroying the unique_ptr to Face needs the
// complete type.
Font::Font() = default;
Font::~Font() = default;

std::shared_ptr<Font> Font::FromFile(std::string fontFile) {
    auto font = std::make_shared<Font>();
    font->m_FontFile = std::move(fontFile);
    return font;
}

void Font::VisitFields(FieldVisitor& v) {
    ParamAsset::VisitFields(v);
    v("m_FontFile", m_FontFile);
    v("m_AtlasWidth", m_AtlasWidth);
    v("m_AtlasHeight", m_AtlasHeight);
    v("m_GrowOnce", m_GrowOnce);
    v("m_SamplingPointSize", m_SamplingPointSize);
    v("m_Padding", m_Padding);
}

// Cached glyphs hold texel positions in the old atlas, so they go with it; the next Atlas() call
// makes one from the new settings.
void Font::SetAtlasSize(int width, int height, bool growOnce) {
    m_AtlasWidth = width;
    m_AtlasHeight = height;
    m_GrowOnce = growOnce;
    m_Atlas.reset();
    m_Glyphs.clear();
}

bool Font::IsValid() {
    if (!m_Tried) {
        // Set before the attempt, so a font that fails to open is not retried and logs its error
        // once.
        m_Tried = true;
        Open();
    }
    return m_Face != nullptr;
}

bool Font::Open() {
    const std::string& name = ResourcePath().empty() ? m_FontFile : ResourcePath();
    std::filesystem::path file(m_FontFile);
    if (m_FontFile.empty()) {
        Log::Error("Font '{}' names no font file: set m_FontFile", name);
        return false;
    }
    // Without a current world a relative path stays as it is, and is then looked up from the
    // working directory.
    if (file.is_relative()) {
        if (World* world = World::Current()) {
            std::string error;
            const auto resolved = world->Resources().Resolve(m_FontFile, &error);
            if (!resolved) {
                Log::Error("Font '{}': cannot find font file '{}': {}", name, m_FontFile, error);
                return false;
            }
            file = *resolved;
        }
    }
    if (std::error_code ec; !std::filesystem::is_regular_file(file, ec)) {
        Log::Error("Font '{}': font file '{}' does not exist", name, file.string());
        return false;
    }
    // Held locally until every check has passed: an early return releases the handles and leaves
    // m_Face null, which is what IsValid reports.
    auto face = std::make_unique<Face>();
    if (const FT_Error e = FT_Init_FreeType(&face->library); e != 0) {
        Log::Error("Font '{}': FreeType does not start: {}", name, FreeTypeError(e));
        return false;
    }
    if (const FT_Error e = FT_New_Face(face->library, file.string().c_str(), 0, &face->face); e != 0) {
        Log::Error("Font '{}': cannot open font file '{}': {}", name, file.string(), FreeTypeError(e));
        return false;
    }
    if (!FT_IS_SCALABLE(face->face)) {
        Log::Error("Font '{}': font file '{}' has no outlines to scale", name, file.string());
        return false;
    }
    m_Face = std::move(face);
    return true;
}

GlyphAtlas& Font::Atlas() {
    if (!m_Atlas) {
        const int w = std::clamp(m_AtlasWidth, 16, 8192);
        const int h = std::clamp(m_AtlasHeight, 16, 8192);
        // Growth is one step to twice the clamped size in both directions: 1024 × 1024 may become
        // 2048 × 2048.
        m_Atlas =
            std::make_unique<GlyphAtlas>(w, h, m_GrowOnce ? w * 2 : w, m_GrowOnce ? h * 2 : h, m_Padding);
    }
    return *m_Atlas;
}

// A fixed sampling size wins over the requested one. Otherwise the request is clamped: 0 becomes
// 1, 2000 becomes 1023.
int Font::RasterSize(int pixelSize) const {
    if (m_SamplingPointSize > 0)
        return std::min(m_SamplingPointSize, kMaxRasterSize);
    return std::clamp(pixelSize, 1, kMaxRasterSize);
}

FontLineMetrics Font::LineMetrics(int rasterSize) {
    if (const auto it = m_Metrics.find(rasterSize); it != m_Metrics.end())
        return it->second;
    FontLineMetrics metrics;
    if (IsValid()) {
        // From the face's design units, so the line does not depend on hinting.
        const FT_Face face = m_Face->face;
        // With 1000 units per em, ascender 880, descender -120 and height 1000, size 32 gives 29
        // up (28.16), 4 down (3.84) and a line height of 33, since the rounded parts must fit in
        // it.
        const float scale = static_cast<float>(rasterSize) / static_cast<float>(face->units_per_EM);
        metrics.ascender = std::ceil(static_cast<float>(face->ascender) * scale);
        metrics.descender = std::ceil(static_cast<float>(-face->descender) * scale);
        metrics.lineHeight = std::max(std::ceil(static_cast<float>(face->height) * scale),
                                      metrics.ascender + metrics.descender);
    } else {
        // An unusable font still gets plausible metrics, so layout has a line height to work with:
        // 25.6, 6.4 and 32 at size 32.
        metrics = {static_cast<float>(rasterSize) * 0.8f, static_cast<float>(rasterSize) * 0.2f,
                   static_cast<float>(rasterSize)};
    }
    m_Metrics.emplace(rasterSize, metrics);
    return metrics;
}

// The pointer stays good while other glyphs are added, as unordered_map does not move its
// elements, but not past ClearDynamicData or SetAtlasSize. A glyph the atlas refused is cached as
// well, and is not tried again until the cache is cleared.
const GlyphInfo* Font::GetGlyph(char32_t c, int rasterSize, bool bold) {
    const std::uint64_t key = GlyphKey(c, rasterSize, bold);
    if (const auto it = m_Glyphs.find(key); it != m_Glyphs.end())
        return &it->second;
    if (!IsValid())
        return nullptr;
    const GlyphInfo glyph = Rasterise(c, rasterSize, bold);
    return &m_Glyphs.emplace(key, glyph).first->second;
}

GlyphInfo Font::Rasterise(char32_t c, int rasterSize, bool bold) {
    GlyphInfo info;
    if (IsControl(c))
        return info;  // line breaks and the like take no room and draw nothing
    const FT_Face face = m_Face->face;
    const FT_UInt index = FT_Get_Char_Index(face, c);
    // Index 0 is the face's placeholder glyph; it is still rasterised below, so the character
    // shows as a box.
    info.missing = index == 0;
    if (!m_Face->SetSize(rasterSize))
        return info;
    // Unhinted outlines: the shapes the designer drew at every size, so a text scaled by the
    // canvas keeps its proportions; kanji at UI sizes need no hinting to read well, and the
    // bytecode interpreter would double the cost of a screen full of new glyphs.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return info;
    FT_GlyphSlot slot = face->glyph;
    if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // A face without a bold cut gets its outlines thickened by 1/24 of the size, as bold
        // styles usually are; the pen moves on by the same amount.
        const FT_Pos strength = std::max<FT_Pos>(64, rasterSize * 64 / 24);
        FT_Outline_EmboldenXY(&slot->outline, strength, 0);
        slot->advance.x += strength;
        slot->metrics.horiAdvance += strength;
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return info;
    // Advances are in 1/64 pixel: 1184 becomes 18.5.
    info.advance = static_cast<float>(slot->advance.x) / 64.0f;
    const FT_Bitmap& bitmap = slot->bitmap;
    info.left = slot->bitmap_left;
    info.top = slot->bitmap_top;
    info.width = static_cast<int>(bitmap.width);
    info.height = static_cast<int>(bitmap.rows);
    // A blank such as the space has no bitmap; it keeps its advance and takes no atlas room.
    if (info.width > 0 && info.height > 0) {
        // The bitmap belongs to the face's glyph slot and is overwritten by the next load, so it
        // is copied into the atlas now. Growth changes the version even if the glyph still does
        // not fit, so the comparison stands outside the success branch.
        const std::uint32_t before = Atlas().Version();
        if (const auto at = Atlas().Add(info.width, info.height, bitmap.buffer, bitmap.pitch)) {
            info.atlas = *at;
            info.inAtlas = true;
        }
        if (Atlas().Version() != before)
            OnAtlasRebuilt.Invoke();
    }
    return info;
}

bool Font::HasCharacter(char32_t c) {
    return IsValid() && FT_Get_Char_Index(m_Face->face, c) != 0;
}

// Goes on after a failure, so later characters still get their chance. With an invalid font every
// character except control characters counts as missing.
bool Font::TryAddCharacters(std::string_view text, std::string* missing) {
    if (missing != nullptr)
        missing->clear();
    const bool valid = IsValid();
    const int size = RasterSize(m_SamplingPointSize > 0 ? m_SamplingPointSize : 32);
    std::u32string reported;
    bool all = true;
    for (std::size_t pos = 0; pos < text.size();) {
        // DecodeUtf8 moves pos forward; the loop has no step of its own.
        const char32_t c = utf::DecodeUtf8(text, pos);
        if (IsControl(c))
            continue;
        bool added = false;
        // Asking HasCharacter first keeps placeholder boxes from using up atlas room.
        if (valid && HasCharacter(c)) {
            const GlyphInfo* glyph = GetGlyph(c, size);
            added = glyph != nullptr && (glyph->inAtlas || glyph->width == 0 || glyph->height == 0);
        }
        if (added)
            continue;
        all = false;
        // If the face lacks both x and y, the text "xyx" reports "xy".
        if (missing != nullptr && reported.find(c) == std::u32string::npos) {
            reported.push_back(c);
            utf::AppendUtf8(*missing, c);
        }
    }
    return all;
}

// Line metrics stay, as they depend on the face and size alone. The event comes last, so listeners
// that rebuild at once already find the atlas empty.
void Font::ClearDynamicData() {
    m_Glyphs.clear();
    if (m_Atlas)
        m_Atlas->Clear();
    OnAtlasRebuilt.Invoke();
}

// Fixed capacity: glyphs of 48 × 48 with one texel of padding take 49 each way, so 512 × 512 holds
// 10 shelves of 10.
FontAsset::FontAsset() {
    m_AtlasWidth = 512;
    m_AtlasHeight = 512;
    m_GrowOnce = false;
    m_SamplingPointSize = 48;
}

std::shared_ptr<FontAsset> FontAsset::FromFile(std::string fontFile, int atlasWidth, int atlasHeight,
                                               int samplingPointSize) {
    auto font = std::make_shared<FontAsset>();
    font->m_FontFile = std::move(fontFile);
    font->m_AtlasWidth = atlasWidth;
    font->m_AtlasHeight = atlasHeight;
    font->m_SamplingPointSize = samplingPointSize;
    return font;
}

}  // namespace engine

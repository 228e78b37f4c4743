// Fonts over IPA Gothic and their dynamic atlases: rasterised glyphs in the texture, growth,
// the finite capacity of a mesh-text font asset with its missing-character report, clearing.

#include "TextTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/Utf16.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

// Some distinct kanji, a few dozen of them.
const std::string kKanji =
    "日本語漢字東京大阪京都北海道沖縄青森秋田岩手宮城山形福島茨城栃木群馬埼玉千葉神奈川新潟富山石川";

// Counts the texels of the glyph's rectangle whose alpha is above zero. g.atlas is the rectangle's
// lowest corner and width × height its extent, all in texels, so a glyph without an area counts 0.
int CoveredTexels(const Texture& t, const GlyphInfo& g) {
    int covered = 0;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            covered += t.GetPixel(g.atlas.x + x, g.atlas.y + y).a > 0 ? 1 : 0;
    return covered;
}

TEST(Font, RasterisesAGlyphOnceIntoTheAtlasWithItsCoverageInAlpha) {
    auto font = MakeIpaGothic();
    ASSERT_TRUE(font->IsValid());
    const GlyphInfo* a = font->GetGlyph(U'漢', 32);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->inAtlas);
    EXPECT_FALSE(a->missing);
    EXPECT_FLOAT_EQ(a->advance, 32.0f) << "IPA Gothic's kanji are one em wide";
    EXPECT_GT(a->width, 20);
    // More than a fifth of the glyph's box must be inked: a 30 × 30 box needs over 180 covered
    // texels. That tells a drawn glyph from an empty rectangle without fixing the exact coverage.
    EXPECT_GT(CoveredTexels(*font->AtlasTexture(), *a), a->width * a->height / 5);
    // The pointers are compared, not the contents: a second request has to return the same entry,
    // and the count below shows that it took no second place in the atlas.
    EXPECT_EQ(font->GetGlyph(U'漢', 32), a) << "cached, not rasterised again";
    EXPECT_EQ(font->Atlas().GlyphCount(), 1);

    // Bold belongs to a glyph's identity, so the same character at the same size gets an entry of
    // its own. The first pointer is read again below, so adding an entry must not move or free
    // earlier ones.
    const GlyphInfo* bold = font->GetGlyph(U'漢', 32, true);
    EXPECT_NE(bold, a);
    EXPECT_GT(bold->advance, a->advance) << "emboldened glyphs push the pen further";
    // A space still has an entry, because layout needs its advance (half an em, 16 of 32) even
    // though there is nothing to draw.
    const GlyphInfo* space = font->GetGlyph(U' ', 32);
    EXPECT_FLOAT_EQ(space->advance, 16.0f);
    EXPECT_FALSE(space->inAtlas) << "a blank glyph takes no atlas room";
}

TEST(Font, MissingFontFileLogsOneErrorNamingItAndDrawsNothing) {
    LogCapture log;
    auto font = Font::FromFile("/nonexistent/dir/NoSuchFont.ttf");
    EXPECT_FALSE(font->IsValid());
    // Asking again is deliberate: the two checks and the glyph request below must together log one
    // error, not one each.
    EXPECT_FALSE(font->IsValid());
    EXPECT_EQ(font->GetGlyph(U'a', 20), nullptr);
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/nonexistent/dir/NoSuchFont.ttf"), std::string::npos) << errors[0];

    TextGenerator generator;
    // Populate signals the failure by returning false and leaves the generator empty. The errors
    // were copied before this call, so it is not part of the count above.
    EXPECT_FALSE(generator.Populate(u"abc", PixelSettings(*font, 20, {100, 100})));
    EXPECT_TRUE(generator.Quads().empty());
    EXPECT_EQ(generator.CharacterCountVisible(), 0);
}

TEST(Font, AFontAssetLoadsFromJsonAndResolvesARelativeFileUnderTheAssets) {
    World world(FORCERUN_TEST_ASSETS_DIR);
    LogCapture log;
    auto shipped = world.Assets().Load<Font>("fonts/IPAGothic");
    ASSERT_TRUE(shipped);
    EXPECT_TRUE(shipped->IsValid());
    auto missing = world.Assets().Load<Font>("fonts/Missing");
    ASSERT_TRUE(missing) << "a font whose file is missing still loads, so scenes naming it load";
    EXPECT_FALSE(missing->IsValid());
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // Only the end of the path is searched for, so the message may name the file with or without
    // the assets root in front.
    EXPECT_NE(errors[0].find("fonts/NoSuchFont.ttf"), std::string::npos) << errors[0];
}

TEST(GlyphAtlas, GrowsOnceKeepingPlacedTexelsThenRefuses) {
    // The atlas starts at 16 × 16 and may reach 32 × 32. The blocks pack without gaps: four of 8 ×
    // 8 fill the first size (4 × 64 = 256 texels) and sixteen fill the second (1024).
    GlyphAtlas atlas(16, 16, 32, 32, 0);
    const std::vector<unsigned char> block(8 * 8, 200);
    std::vector<glm::ivec2> placed;
    for (int i = 0; i < 4; ++i) {
        auto at = atlas.Add(8, 8, block.data(), 8);
        ASSERT_TRUE(at);
        placed.push_back(*at);
    }
    const auto version = atlas.Version();
    // A weak pointer keeps the test from holding the old texture alive itself; if it has not
    // expired after the growth, something else still owns the texture.
    const std::weak_ptr<Texture> before = atlas.GetTexture();
    EXPECT_EQ(atlas.Width(), 16);
    ASSERT_TRUE(atlas.Add(8, 8, block.data(), 8)) << "a fifth block makes it grow";
    EXPECT_EQ(atlas.Width(), 32);
    EXPECT_EQ(atlas.Height(), 32);
    EXPECT_NE(atlas.Version(), version) << "uvs changed: users must rebuild";
    EXPECT_FALSE(before.expired()) << "draw calls batched before the growth still name the old texture";
    for (const auto& p : placed)
        EXPECT_EQ(atlas.GetTexture()->GetPixel(p.x + 3, p.y + 3).a, 200) << "texels stay where they were";
    // Five blocks are in place, so indices 5 to 15 add eleven more and reach the sixteen that 32 ×
    // 32 can hold.
    for (int i = 5; i < 16; ++i)
        ASSERT_TRUE(atlas.Add(8, 8, block.data(), 8)) << i;
    EXPECT_FALSE(atlas.Add(8, 8, block.data(), 8)) << "full after growing once";
    // The size has to be refused before any pixels are read: block holds 64 bytes, and a 40 × 4
    // copy would need 160.
    EXPECT_FALSE(atlas.Add(40, 4, block.data(), 40)) << "wider than the atlas";
    atlas.Clear();
    EXPECT_EQ(atlas.Width(), 16);
    EXPECT_EQ(atlas.GlyphCount(), 0);
    EXPECT_TRUE(atlas.Add(8, 8, block.data(), 8));
}

TEST(FontAsset, TryAddReportsWhatDidNotFitAndAClearMakesRoomAndTellsItsUsers) {
    // 64 × 64 at 16 pixels a glyph: about a dozen kanji fit.
    auto asset = FontAsset::FromFile(IpaGothicFile(), 64, 64, 16);
    int rebuilt = 0;
    // The final count of 1 also shows that neither the successful nor the failed add below raises
    // this event; only the clear does.
    asset->OnAtlasRebuilt.Add([&] { ++rebuilt; });

    std::string missing;
    EXPECT_TRUE(asset->TryAddCharacters("日本", &missing));
    EXPECT_EQ(missing, "");
    // The two characters appended at the end are already placed, so they must count as present
    // even when the atlas has no room left.
    EXPECT_FALSE(asset->TryAddCharacters(kKanji + "日本", &missing));
    EXPECT_EQ(asset->Atlas().Width(), 64) << "a font asset's capacity is fixed";
    ASSERT_FALSE(missing.empty());
    // Exactly the characters that are not in the atlas, each once, in text order.
    std::string expected;
    std::u32string seen;
    for (std::size_t pos = 0; pos < kKanji.size();) {
        // DecodeUtf8 moves pos past the character it reads, so the loop has no step of its own.
        const char32_t c = utf::DecodeUtf8(kKanji, pos);
        const GlyphInfo* g = asset->GetGlyph(c, 16);
        // A character that did not fit still has an entry, with inAtlas false, so g can be read
        // without a null check. The search in seen drops repeats: 京 occurs in both 東京 and 京都 but
        // may be reported once.
        if (!g->inAtlas && seen.find(c) == std::u32string::npos) {
            seen.push_back(c);
            utf::AppendUtf8(expected, c);
        }
    }
    EXPECT_EQ(missing, expected);
    std::u32string distinct;
    for (std::size_t pos = 0; pos < kKanji.size();) {
        const char32_t c = utf::DecodeUtf8(kKanji, pos);
        if (distinct.find(c) == std::u32string::npos)
            distinct.push_back(c);
    }
    // Utf16Length serves as a character count here because each kanji in the list is a single
    // UTF-16 unit.
    EXPECT_EQ(utf::Utf16Length(missing) + static_cast<std::size_t>(asset->Atlas().GlyphCount()),
              distinct.size())
        << "every kanji either fitted or was reported";
    EXPECT_EQ(missing.find("日"), std::string::npos) << "already in the atlas";

    // The address and the position are taken before the clear, which drops the glyph entries. The
    // texel loop below reads through this pointer, so it depends on the texture being kept.
    const Texture* texture = asset->AtlasTexture().get();
    const glm::ivec2 placed = asset->GetGlyph(U'日', 16)->atlas;
    asset->ClearDynamicData();
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(asset->Atlas().GlyphCount(), 0);
    EXPECT_EQ(asset->AtlasTexture().get(), texture) << "emptied in place";
    int left = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            left += texture->GetPixel(placed.x + x, placed.y + y).a;
    EXPECT_EQ(left, 0) << "no trace of the old glyphs";
    // Each of these kanji takes three bytes in UTF-8, so nine bytes are three whole characters.
    // They were refused before, and now they fit.
    EXPECT_TRUE(asset->TryAddCharacters(missing.substr(0, 9)));
    EXPECT_TRUE(asset->TryAddCharacters("a\nb")) << "a line break needs no glyph";
}

TEST(FontAsset, ACharacterTheFaceLacksIsReportedMissing) {
    auto asset = FontAsset::FromFile(IpaGothicFile(), 256, 256, 16);
    std::string missing;
    // U+E000 is a private-use character no general font draws.
    EXPECT_FALSE(
        asset->TryAddCharacters("a\xEE\x80\x80"
                                "b",
                                &missing));
    // These bytes are U+E000 in UTF-8. The letters around it are drawn, so one absent character is
    // enough to make the call return false. The literal above is split because a hex escape would
    // otherwise swallow the b as another digit.
    EXPECT_EQ(missing, "\xEE\x80\x80");
}

}  // namespace
}  // namespace engine::test

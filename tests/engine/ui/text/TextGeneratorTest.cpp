// The layout generator on IPA Gothic, whose glyphs are fixed-pitch: at 20 pixels a kanji or kana
// advances 20 and an ASCII letter 10, so widths in these cases count characters.

#include "TextTestSupport.h"

#include "engine/core/Utf16.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    std::vector<int> LineStarts() const {
        std::vector<int> starts;
        for (const TextLine& line : m_Gen.Lines())
            starts.push_back(line.startCharIdx);
        return starts;
    }
    std::vector<int> CharacterIndices() const {
        std::vector<int> indices;
        for (const TextCharacter& c : m_Gen.Characters())
            indices.push_back(c.index);
        return indices;
    }

    std::shared_ptr<Font> m_Font = MakeIpaGothic();
    TextGenerator m_Gen;
};

TEST_F(TextLayoutTest, WrapsJapaneseBetweenAnyCharactersWithIndicesInUtf16Units) {
    // 𠮷 lies outside the Basic Multilingual Plane: it counts 2, so the second line starts at 4.
    const std::u16string text = u"あい\U00020BB7うえお";
    ASSERT_TRUE(m_Gen.Populate(text, PixelSettings(*m_Font, 20, {60, 200})));
    EXPECT_EQ(LineStarts(), (std::vector<int>{0, 4}));
    EXPECT_EQ(CharacterIndices(), (std::vector<int>{0, 1, 2, 4, 5, 6, 7})) << "closing entry at 7";
    EXPECT_EQ(m_Gen.CharacterCountVisible(), 7);
    // The same text given as UTF-8 reports the same UTF-16 indices.
    TextGenerator fromUtf8;
    fromUtf8.Populate(utf::ToUtf8(text), PixelSettings(*m_Font, 20, {60, 200}));
    EXPECT_EQ(fromUtf8.Lines().at(1).startCharIdx, 4);
}

TEST_F(TextLayoutTest, WrapsLatinAtSpacesAndBreaksAWordLongerThanTheLine) {
    struct Case {
        const char16_t* text;
        float width;
        std::vector<int> starts;
    };
    const Case cases[] = {
        {u"ab cd ef", 50, {0, 6}},                                // "ab cd " fits with its space hanging
        {u"ab cd ef", 40, {0, 3, 6}},                             // "ab cd" is 50: cd moves down
        {u"abcdefgh", 30, {0, 3, 6}},                             // no space: cut where it overflows
        {u"ab\ncd", 200, {0, 3}},                                 // the line break string
        {u"ab\n", 200, {0, 3}},                                   // ends on an empty line, for the caret
        {u"日本go語", 200, {0}},      {u"日本go語", 40, {0, 2}},  // between kanji and Latin
        {u"go語日", 30, {0, 2, 3}},  // between Latin and kanji, and between kanji
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf::ToUtf8(c.text) + " in " + std::to_string(c.width));
        ASSERT_TRUE(m_Gen.Populate(c.text, PixelSettings(*m_Font, 20, {c.width, 200})));
        EXPECT_EQ(LineStarts(), c.starts);
    }
    auto overflow = PixelSettings(*m_Font, 20, {30, 200});
    overflow.horizontalOverflow = HorizontalWrapMode::Overflow;
    m_Gen.Populate(u"ab cd ef", overflow);
    EXPECT_EQ(LineStarts(), (std::vector<int>{0}));
    EXPECT_FLOAT_EQ(m_Gen.Layout().size.x, 80.0f);
}

TEST_F(TextLayoutTest, TruncationDropsLinesThatDoNotFitAndCountsOnlyWhatIsShown) {
    auto s = PixelSettings(*m_Font, 20, {60, 200});
    m_Gen.Populate(u"あいうえおかきくけ", s);
    ASSERT_EQ(m_Gen.Lines().size(), 3u);
    const float lineHeight = m_Gen.Lines()[0].height;
    EXPECT_GE(lineHeight, 20.0f);

    s.generationExtents.y = lineHeight * 2.5f;
    m_Gen.Populate(u"あいうえおかきくけ", s);
    EXPECT_EQ(m_Gen.Lines().size(), 2u);
    EXPECT_EQ(m_Gen.CharacterCountVisible(), 6);
    EXPECT_EQ(m_Gen.Quads().size(), 6u);

    s.generationExtents.y = lineHeight * 0.5f;
    m_Gen.Populate(u"あいうえおかきくけ", s);
    EXPECT_EQ(m_Gen.CharacterCountVisible(), 0) << "not even the first line fits";

    s.verticalOverflow = VerticalWrapMode::Overflow;
    m_Gen.Populate(u"あいうえおかきくけ", s);
    EXPECT_EQ(m_Gen.CharacterCountVisible(), 9);
}

TEST_F(TextLayoutTest, ColourTagsAreNotCharactersButColourTheirGlyphs) {
    auto s = PixelSettings(*m_Font, 20, {200, 100});
    s.color = Rgba32{10, 20, 30, 128};
    // Tags included in the indices: あ at 11, い at 12, う at 21.
    ASSERT_TRUE(m_Gen.Populate(u"<color=red>あい</color>う", s));
    EXPECT_EQ(m_Gen.CharacterCountVisible(), 3);
    EXPECT_EQ(CharacterIndices(), (std::vector<int>{11, 12, 21, 22}));
    ASSERT_EQ(m_Gen.Quads().size(), 3u);
    EXPECT_EQ(m_Gen.Quads()[0].color, (Rgba32{255, 0, 0, 128})) << "the text's alpha still applies";
    EXPECT_EQ(m_Gen.Quads()[2].color, s.color);
    EXPECT_FLOAT_EQ(m_Gen.Characters()[2].position.x, 40.0f) << "tags take no room";

    s.richText = false;
    m_Gen.Populate(u"<color=red>あい</color>う", s);
    EXPECT_EQ(m_Gen.CharacterCountVisible(), 22) << "without rich text the tags are text";
}

TEST_F(TextLayoutTest, SizeTagMakesItsLineTallerAndBoldWider) {
    auto s = PixelSettings(*m_Font, 20, {400, 400});
    m_Gen.Populate(u"ab\ncd", s);
    const float plain = m_Gen.Lines()[1].height;
    m_Gen.Populate(u"ab\nc<size=40>d</size>", s);
    EXPECT_FLOAT_EQ(m_Gen.Lines()[0].height, plain);
    EXPECT_NEAR(m_Gen.Lines()[1].height, plain * 2.0f, 1.0f) << "metrics round up to whole pixels";
    EXPECT_FLOAT_EQ(m_Gen.Characters()[4].advance, 20.0f) << "d at 40 pixels";
    m_Gen.Populate(u"<b>ab</b>", s);
    EXPECT_GT(m_Gen.Characters()[1].position.x, 10.0f);
}

TEST_F(TextLayoutTest, AlignsInNineWaysInsideTheExtentAroundItsPivot) {
    // "ab" is 20 wide; the extent is 100 × 100 with the pivot at its centre, so it spans
    // -50..50 both ways.
    struct Case {
        TextAnchor anchor;
        float left;         // the first character's pen x
        float topOrBottom;  // the line's top for upper and middle rows, its bottom for the lower
    };
    auto s = PixelSettings(*m_Font, 20, {100, 100});
    s.pivot = Vec2(0.5f);
    m_Gen.Populate(u"ab", s);
    const float h = m_Gen.Lines()[0].height;
    const float middleTop = std::round(h * 0.5f);
    const Case cases[] = {
        {TextAnchor::UpperLeft, -50, 50},           {TextAnchor::UpperCenter, -10, 50},
        {TextAnchor::UpperRight, 30, 50},           {TextAnchor::MiddleLeft, -50, middleTop},
        {TextAnchor::MiddleCenter, -10, middleTop}, {TextAnchor::MiddleRight, 30, middleTop},
        {TextAnchor::LowerLeft, -50, -50},          {TextAnchor::LowerCenter, -10, -50},
        {TextAnchor::LowerRight, 30, -50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumToName(c.anchor)));
        s.alignment = c.anchor;
        m_Gen.Populate(u"ab", s);
        const TextLine& line = m_Gen.Lines().at(0);
        EXPECT_FLOAT_EQ(m_Gen.Characters()[0].position.x, c.left);
        const bool lower = static_cast<int>(c.anchor) >= 6;
        EXPECT_FLOAT_EQ(lower ? line.top - line.height : line.top, c.topOrBottom);
        for (const TextQuad& q : m_Gen.Quads()) {
            EXPECT_GE(q.min.x, c.left);
            EXPECT_LE(q.max.y, line.top);
            EXPECT_GE(q.min.y, line.top - line.height);
        }
    }
}

TEST_F(TextLayoutTest, LineSpacingAndScaleFactorMoveLinesInUnits) {
    auto s = PixelSettings(*m_Font, 20, {400, 400});
    m_Gen.Populate(u"a\nb", s);
    const float h = m_Gen.Lines()[0].height;
    EXPECT_FLOAT_EQ(m_Gen.Lines()[0].top - m_Gen.Lines()[1].top, h);
    s.lineSpacing = 1.5f;
    m_Gen.Populate(u"a\nb", s);
    EXPECT_NEAR(m_Gen.Lines()[0].top - m_Gen.Lines()[1].top, h * 1.5f, 1.0f);

    // At 2 pixels a unit the glyphs are rasterised at 40 pixels, and positions stay in units.
    s.lineSpacing = 1.0f;
    s.scaleFactor = 2.0f;
    m_Gen.Populate(u"あい", s);
    EXPECT_FLOAT_EQ(m_Gen.Characters()[1].position.x, 20.0f);
    EXPECT_FLOAT_EQ(m_Gen.Characters()[1].advance, 20.0f);
    EXPECT_NE(m_Font->GetGlyph(U'あ', 40), nullptr);
    EXPECT_EQ(m_Font->Atlas().GlyphCount(), 4) << "a and b at 20 pixels, あ and い at 40";
}

TEST_F(TextLayoutTest, EmptyTextHasOneLineAndACaretPlace) {
    ASSERT_TRUE(m_Gen.Populate(u"", PixelSettings(*m_Font, 20, {100, 100})));
    EXPECT_EQ(m_Gen.Lines().size(), 1u);
    EXPECT_EQ(m_Gen.CharacterCountVisible(), 0);
    ASSERT_EQ(m_Gen.Characters().size(), 1u);
    EXPECT_EQ(m_Gen.Characters()[0].index, 0);
}

TEST_F(TextLayoutTest, InvalidUtf8DrawsTheReplacementCharacter) {
    ASSERT_TRUE(m_Gen.Populate(std::string_view("a\xFF"
                                                "b"),
                               PixelSettings(*m_Font, 20, {100, 100})));
    EXPECT_EQ(m_Gen.CharacterCountVisible(), 3);
    EXPECT_EQ(m_Gen.Quads().size(), 3u);
}

TEST_F(TextLayoutTest, PreferredSizesAreTheWidestLineAndTheWrappedHeight) {
    auto s = PixelSettings(*m_Font, 20, {60, 0});
    EXPECT_FLOAT_EQ(m_Gen.GetPreferredWidth(u"あいう\nあ", s), 60.0f);
    const float one = m_Gen.GetPreferredHeight(u"あいう", s);
    EXPECT_FLOAT_EQ(m_Gen.GetPreferredHeight(u"あいうえ", s), one * 2.0f);
}

}  // namespace
}  // namespace engine::test

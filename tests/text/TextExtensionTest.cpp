// Japanese line breaking, hyperlink tags kept out of the layout, and the ellipsis cut, on a
// headless canvas with IPA Gothic at 20 pixels (a full-width character is 20 pixels wide).

#include "TextTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/text/Text.h"
#include "engine/core/Utf16.h"
#include "text/TextExtension.h"

#include <gtest/gtest.h>

namespace forcerun {
namespace {

using engine::utf::ToUtf16;
using engine::utf::ToUtf8;
using Stack = TextExtension::EvalationStack;

// Both the font size and the rect sizes are built from this value, so a rect of n columns holds
// exactly n full-width characters. If the two used different sizes, every expected break position
// below would shift.
constexpr float kFontSize = 20.0f;

// googletest builds a new fixture for each test, so each one starts with its own world and label
// and no text carries over. Tests reach the layout through m_Rect for the width and m_Text for the
// content.
class TextExtensionOnCanvas : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen and the canvas scaler's reference resolution have the same size, so the scale
        // is 1 and rect units can be read as pixels.
        engine::Screen::SetSize(720, 1280);
        engine::SceneObject* canvas = m_World.CreateObject("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>()->SetReferenceResolution({720, 1280});
        engine::SceneObject* label = m_World.CreateObject("Label", canvas);
        m_Rect = label->AddComponent<engine::RectTransform>();
        m_Text = label->AddComponent<engine::Text>();
        m_Text->SetFont(engine::test::MakeIpaGothic());
        m_Text->SetFontSize(kFontSize);
        // Five columns is the width a test gets unless it sets another; several tests rely on it
        // without saying so.
        SetSizeInCharacters(5, 1);
    }
    // A rect `columns` full-width characters wide and `rows` lines tall.
    void SetSizeInCharacters(float columns, float rows) {
        // Example: 5 columns and 1 row give a rect 100 wide and 30 tall.
        m_Rect->SetSizeDelta({columns * kFontSize, rows * kFontSize * 1.5f});
    }
    // The lines of the component's text as it lays out in its rect's width.
    std::vector<std::u16string> Lines() {
        const std::u16string text = m_Text->GetTextUtf16();
        // The width is the rect's own but the height is practically unlimited, so lines below a
        // one-row rect are still counted.
        auto settings = m_Text->GetGenerationSettings({m_Rect->GetRect().width, 1.0e6f});
        engine::TextGenerator gen;
        gen.Populate(text, settings);
        std::vector<std::u16string> lines;
        const auto& l = gen.Lines();
        for (std::size_t i = 0; i < l.size(); ++i) {
            const std::size_t begin = static_cast<std::size_t>(l[i].startCharIdx);
            // A generated line knows only where it starts, so it ends where the next one starts,
            // and the last one runs to the end of the text. A line break character therefore stays
            // with the line it closes.
            const std::size_t end = i + 1 < l.size() ? static_cast<std::size_t>(l[i + 1].startCharIdx) : text.size();
            lines.push_back(text.substr(begin, end - begin));
        }
        return lines;
    }

    engine::World m_World{FORCERUN_TEST_ASSETS_DIR};
    // Both pointers are borrowed from the objects in m_World and are set in SetUp, so they must
    // not be used after the world is gone.
    engine::RectTransform* m_Rect = nullptr;
    engine::Text* m_Text = nullptr;
};

// The line-head and separation rules on their own, for a line starting at `start`.
struct RuleCase {
    // Also becomes the test's name, so it must be unique within the suite and hold only letters,
    // digits or underscores.
    const char* name;
    std::u16string text;
    // Counted in UTF-16 units, with tags and line breaks included: in "TagsAreSkipped" the full
    // stop is at 10 although only three characters come before it on screen. Values outside the
    // text are allowed and must change nothing.
    int start;
    std::u16string expected;  // the text after the rules; the same text: no break
};

void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

class LineRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(LineRules, BreakWhereJapaneseTypesettingWantsIt) {
    const RuleCase& c = GetParam();
    // The rules insert the break into the string they are given, so they work on a copy and the
    // case's text stays available for the comparison below.
    std::u16string text = c.text;
    Stack stack;
    // The order matters: the separation rule runs only if the line-head rule reported no break, so
    // a case never gets a break from both.
    const bool broke = TextExtension::HyphenationLineHeadWarp(text, c.start, stack) ||
                       TextExtension::HyphenationSeparationWarp(text, c.start, stack);
    EXPECT_EQ(ToUtf8(text), ToUtf8(c.expected));
    // The returned flag has to agree with the text: true exactly when a break was inserted.
    EXPECT_EQ(broke, c.text != c.expected);
}

// Worked example: in "RunOfForbiddenCharacters" the line would start at 3 with a full stop. The
// search goes back over the bracket at 2 to the character at 1, which may start a line, and the
// break goes in front of it. If the search arrives at index 0, as in
// "ProlongedMarkAfterTheFirstCharacter", no break is made, since it would only put an empty line
// first.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineRules,
    ::testing::Values(
        RuleCase{"FullStopTakesThePreviousCharacterAlong", u"こんにちは。", 5, u"こんにち\nは。"},
        RuleCase{"ClosingBracket", u"「はい」", 3, u"「は\nい」"},
        RuleCase{"SmallKana", u"あちょっと", 2, u"あ\nちょっと"},
        RuleCase{"ProlongedMark", u"カラー", 2, u"カ\nラー"},
        RuleCase{"ProlongedMarkAfterTheFirstCharacter", u"ラーメン", 1, u"ラーメン"},
        RuleCase{"RunOfForbiddenCharacters", u"あい」。", 3, u"あ\nい」。"},
        RuleCase{"SmallKanaExtensionWithSemiVoicedMark", u"か\u3042\u31F7\u309A", 3, u"か\n\u3042\u31F7\u309A"},
        RuleCase{"LineStartsAtTheSemiVoicedPair", u"か\u3042\u31F7\u309A", 2, u"か\n\u3042\u31F7\u309A"},
        RuleCase{"EmDashRunMovesWhole", u"あいう——", 4, u"あいう\n——"},
        RuleCase{"EllipsisRunMovesWhole", u"あい……", 3, u"あい\n……"},
        RuleCase{"EllipsisRunAtIndexOneStays", u"あ……", 2, u"あ……"},
        RuleCase{"EllipsisRunAtIndexZeroStays", u"……", 1, u"……"},
        RuleCase{"ForbiddenAfterEllipsisRunMovesTheRun", u"あい……。", 4, u"あい\n……。"},
        RuleCase{"ForbiddenAfterShortEllipsisRunBreaksInIt", u"あ……。", 3, u"あ…\n…。"},
        RuleCase{"AllForbiddenIsNeverBroken", u"。。。", 2, u"。。。"},
        RuleCase{"OnlyProlongedMark", u"ー", 0, u"ー"},
        RuleCase{"AllowedLineHeadNeedsNothing", u"あいう", 1, u"あいう"},
        RuleCase{"StartPastTheEnd", u"あい", 5, u"あい"},
        RuleCase{"NegativeStart", u"、、", -1, u"、、"},
        // After the text's own line break the line is left alone: breaking before that break
        // would show the same line start again, for ever.
        RuleCase{"LineAfterExplicitBreak", u"あい\n。", 3, u"あい\n。"},
        RuleCase{"ForbiddenRunBackToExplicitBreak", u"あ\n、、", 3, u"あ\n、、"},
        RuleCase{"EllipsisRunRightAfterExplicitBreak", u"あい\n……", 4, u"あい\n……"},
        RuleCase{"SurrogatePairMovesWhole", u"あ\U0001F600。", 3, u"あ\n\U0001F600。"},
        RuleCase{"TagsAreSkipped", u"あい<b>う</b>。", 10, u"あい<b>\nう</b>。"},
        RuleCase{"LeadingTagIsNoCharacter", u"<b>あ</b>。", 8, u"<b>あ</b>。"}),
    [](const ::testing::TestParamInfo<RuleCase>& p) { return std::string(p.param.name); });

TEST(LineRulesStack, ShiftsStackedPiecesAfterTheBreak) {
    std::u16string text = u"こんにちは。";
    Stack stack{{1, u"X"}, {5, u"Y"}};
    ASSERT_TRUE(TextExtension::HyphenationLineHeadWarp(text, 5, stack));
    // The break goes in at index 4, so the piece at 1 lies before it and keeps its place, while
    // the piece at 5 has to move on by one to stay in front of the same character.
    EXPECT_EQ(stack[0].m_startIdx, 1);
    EXPECT_EQ(stack[1].m_startIdx, 6);
}

TEST(HyperLink, RemovalAndRestorationRoundTripBothSpaceForms) {
    const std::u16string forms[] = {
        u"見て<a href=\"https://example.com/a\">ここ</a>です",
        u"見て<a\u00A0href=\"https://example.com/a\">ここ</a>です",
        u"<a href=\"u\">一</a>と<a\u00A0href=\"v\">二</a>と<a href=\"\">三</a>",
    };
    // Matched to the forms by index, so a new form needs its bare text at the same position.
    const std::u16string bare[] = {u"見てここです", u"見てここです", u"一と二と三"};
    for (std::size_t i = 0; i < std::size(forms); ++i) {
        Stack stack;
        std::u16string text = TextExtension::EvacuationHyperLink(forms[i], stack);
        EXPECT_EQ(ToUtf8(text), ToUtf8(bare[i]));
        // Opening and closing tags are stacked as separate pieces, so each link adds two.
        EXPECT_EQ(stack.size() % 2, 0u);
        TextExtension::RestoreHyperLink(text, stack);
        EXPECT_EQ(ToUtf8(text), ToUtf8(forms[i]));
        // Restoring uses the stack up, so the same one can serve the next text.
        EXPECT_TRUE(stack.empty());
    }
}

TEST(HyperLink, TheNoBreakSpaceFormIsFoundFirstWhereverItIs) {
    const std::u16string text = u"<a href=\"a\">x</a><a\u00A0href=\"b\">y</a>";
    // The ordinary link starts at 0, yet the answer is 17, the start of the second one: 12 units
    // of opening tag, one letter and 4 units of closing tag come before it.
    EXPECT_EQ(TextExtension::GetHyperLinkStartIndex(text), 17);
    EXPECT_EQ(TextExtension::GetHyperLinkStartIndex(u"<a href=\"a\">"), 0);
    EXPECT_EQ(TextExtension::GetHyperLinkStartIndex(u"no link"), -1);
    // Index 27 is the quote that closes the address, and 30, in the next check, is where the
    // closing tag starts.
    EXPECT_EQ(TextExtension::GetHyperLinkURLEndIndex(text, 17), 27);
    EXPECT_EQ(TextExtension::GetHyperLinkEndIndex(text, 27), 30);
    // A failed search can be passed straight on to the next one: -1 in gives -1 out.
    EXPECT_EQ(TextExtension::GetHyperLinkEndIndex(text, -1), -1);
}

TEST(HyperLink, UnclosedAndNestedTagsGiveASoundResult) {
    Stack stack;
    EXPECT_EQ(ToUtf8(TextExtension::EvacuationHyperLink(u"<a href=\"x\">ここ", stack)), "<a href=\"x\">ここ");
    EXPECT_EQ(ToUtf8(TextExtension::EvacuationHyperLink(u"<a href=\"x\"ここ</a>", stack)), "<a href=\"x\"ここ</a>");
    // Both calls above shared this stack, so neither left half a link behind.
    EXPECT_TRUE(stack.empty());
    const std::u16string nested = u"<a href=\"x\"><a href=\"y\">w</a></a>";
    std::u16string text = TextExtension::EvacuationHyperLink(nested, stack);
    EXPECT_EQ(ToUtf8(text), "w");
    TextExtension::RestoreHyperLink(text, stack);
    EXPECT_EQ(ToUtf8(text), ToUtf8(nested));
}

TEST(HyperLink, RemovalIsClippedToTheText) {
    std::u16string text = u"abc";
    Stack stack;
    // Ten units from index 2 reach past the end, so only the one that exists is taken and stacked.
    TextExtension::EvalationText(text, 2, 10, stack);
    EXPECT_EQ(ToUtf8(text), "ab");
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(ToUtf8(stack[0].m_text), "c");
    // The text is now two long, so a start at 7 has nothing to remove.
    TextExtension::EvalationText(text, 7, 1, stack);
    EXPECT_EQ(ToUtf8(text), "ab");
}

TEST_F(TextExtensionOnCanvas, BreaksBeforeTheCharacterAForbiddenLineHeadFollows) {
    TextExtension::Hyphenation(*m_Text, "こんにちは。");
    // Five characters fill the first line and the full stop would start the second, so the
    // character before it is taken along.
    EXPECT_EQ(m_Text->GetText(), "こんにち\nは。");
    EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(TextExtensionOnCanvas, AnEmptyTextLeavesTheComponentAsItWas) {
    m_Text->SetText("前のまま");
    TextExtension::Hyphenation(*m_Text, "");
    // Passing an empty string is therefore no way to clear a label.
    EXPECT_EQ(m_Text->GetText(), "前のまま");
}

TEST_F(TextExtensionOnCanvas, TextsTheRulesCannotMendAreSetAsTheyAre) {
    // All forbidden, only the prolonged mark, and forbidden heads after the text's own breaks:
    // each ends, unchanged, without hitting the loop's guard.
    engine::LogCapture log;
    for (const char* text : {"。。。。。。。。。。。。", "ー", "あいうえ\n。、", "あ\n、、、、、、、、、、、、", "あいう\n……………"}) {
        TextExtension::Hyphenation(*m_Text, text);
        EXPECT_EQ(m_Text->GetText(), text);
    }
    // One capture covers all five texts, so a warning from any of them fails the test here.
    EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
}

TEST_F(TextExtensionOnCanvas, ARunOfAnInseparableMarkSplitByTheWidthMovesDownWhole) {
    // The generator may break between two vertical repeat marks (CJK), never between two
    // ellipsis marks (neither is), so the repeat mark shows the rule through a real layout.
    const float mark = m_Text->GetFont()->GetGlyph(U'\u3033', static_cast<int>(kFontSize))->advance;
    // Room for three characters and a single mark, so the width alone would part the two marks.
    // The mark's advance is read from the font, not assumed to be a full character.
    m_Rect->SetSizeDelta({3 * kFontSize + mark, kFontSize * 1.5f});
    TextExtension::Hyphenation(*m_Text, "あいう\u3033\u3033");
    EXPECT_EQ(m_Text->GetText(), "あいう\n\u3033\u3033");
    TextExtension::Hyphenation(*m_Text, "あいう……");
    EXPECT_EQ(m_Text->GetText(), "あいう……") << "the generator moves the ellipsis run down whole by itself";
}

TEST_F(TextExtensionOnCanvas, LinkTagsComeBackAtTheirPlacesShiftedByTheBreaks) {
    // The break falls inside the link: the closing tag moves on with the word's second half.
    TextExtension::Hyphenation(*m_Text, "こんに<a href=\"u\">ちは</a>。");
    // Without its tags the text breaks at 4. The link covers 3 up to 5, so its start stays and its
    // end becomes 6.
    EXPECT_EQ(m_Text->GetText(), "こんに<a href=\"u\">ち\nは</a>。");
    // The break falls one character after the link: the closing tag stays where the link ends.
    SetSizeInCharacters(6, 1);
    TextExtension::Hyphenation(*m_Text, "あい<a\u00A0href=\"u\">うえ</a>おか、");
    // Here the break is at 5 and the link ends at 4, so neither tag moves.
    EXPECT_EQ(m_Text->GetText(), "あい<a\u00A0href=\"u\">うえ</a>お\nか、");
    // The break falls right before the link: both tags move with it.
    SetSizeInCharacters(4, 1);
    TextExtension::Hyphenation(*m_Text, "あいう<a href=\"u\">え</a>、");
    // The break and the link both start at 3: a tag at the break's own index moves behind it.
    EXPECT_EQ(m_Text->GetText(), "あいう\n<a href=\"u\">え</a>、");
}

TEST_F(TextExtensionOnCanvas, AParagraphEndsWithNoLineStartingWithAForbiddenCharacter) {
    const std::u16string sentence =
        u"走る道の先には大きな門があり、通り抜けると力が変わる。「集めた経験」で成長し……最後に待つ強敵と戦う！";
    std::u16string paragraph;
    while (paragraph.size() < 400)
        paragraph += sentence;
    SetSizeInCharacters(7, 1);
    TextExtension::Hyphenation(*m_Text, ToUtf8(paragraph));
    const std::u16string result = m_Text->GetTextUtf16();
    std::u16string withoutBreaks;
    // The sentence has no line break of its own, so every one dropped here was added by the call.
    for (char16_t c : result)
        if (c != u'\n')
            withoutBreaks += c;
    EXPECT_EQ(ToUtf8(withoutBreaks), ToUtf8(paragraph)) << "only line breaks were added";
    const std::vector<std::u16string> lines = Lines();
    // At least 400 characters at no more than 7 a line need 58 lines, so fewer than 51 would mean
    // the text was not wrapped to this width.
    ASSERT_GT(lines.size(), 50u);
    // The first line is left out because its start is given by the text and no break could change
    // it.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        ASSERT_FALSE(lines[i].empty());
        EXPECT_EQ(TextExtension::LINE_HEAD_WARPS.find(lines[i][0]), std::u16string_view::npos)
            << "line " << i << ": " << ToUtf8(lines[i]);
        EXPECT_FALSE(lines[i].starts_with(u"…") && lines[i - 1].ends_with(u"…")) << "line " << i;
    }
}

struct EllipsisCase {
    const char* name;
    const char* text;
    // Measured in full-width characters, so half-width letters fit twice as many.
    float columns;
    const char* expected;
};

void PrintTo(const EllipsisCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already derives from the googletest base class, so only the parameter interface is
// added; TestWithParam would bring that base in a second time.
class Ellipsis : public TextExtensionOnCanvas, public ::testing::WithParamInterface<EllipsisCase> {};

TEST_P(Ellipsis, CutsWhatDoesNotFit) {
    const EllipsisCase& c = GetParam();
    // One row tall, so whatever would wrap onto a second line does not fit.
    SetSizeInCharacters(c.columns, 1);
    TextExtension::SetTextWithEllipsis(*m_Text, c.text);
    EXPECT_EQ(m_Text->GetText(), c.expected);
}

// The dots take the place of the last three characters that would show: with ten of twelve shown,
// seven stay and three dots follow. When only two would show, nothing is left but the dots. Tags
// do not count, and one still open at the cut gets its closing tag after the dots.
INSTANTIATE_TEST_SUITE_P(
    Cases, Ellipsis,
    ::testing::Values(EllipsisCase{"Fits", "あいう", 10, "あいう"},
                      EllipsisCase{"FitsExactly", "あいうえおかきくけこ", 10, "あいうえおかきくけこ"},
                      EllipsisCase{"TenOfTwelveShown", "あいうえおかきくけこさし", 10, "あいうえおかき..."},
                      EllipsisCase{"AsciiIsHalfWidth", "abcdefghijklmnopqrstuvwxyz0123456789", 5, "abcdefg..."},
                      EllipsisCase{"TwoShown", "あいうえお", 2, "..."},
                      EllipsisCase{"TagsAreNoCharacters", "<color=red>あいう</color>", 3, "<color=red>あいう</color>"},
                      EllipsisCase{"CutInsideATagIsClosed", "<color=red>あいうえおかきくけこさし</color>", 10,
                                   "<color=red>あいうえおかき...</color>"},
                      // Ten shown, eleven units: the cut at eight units would fall inside the pair.
                      EllipsisCase{"SurrogatePairIsNeverCut", "あいうえおかき\U0001F600くけこさ", 10, "あいうえおかき..."},
                      EllipsisCase{"Empty", "", 10, ""}),
    [](const ::testing::TestParamInfo<EllipsisCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace forcerun

// String utilities with ASCII, Japanese and mixed text.

#include "engine/core/Log.h"
#include "text/StringExtension.h"

#include <gtest/gtest.h>

#include <memory>

namespace forcerun {
namespace {

using S = StringExtension;

// Calls the static string helpers with literal inputs and compares whole results, so each line
// stands alone as an example of the rule it checks. Japanese text runs through most tests because
// one character may take several bytes in UTF-8, and cutting, padding or changing case must not
// split it. Missing input, as a null C string or a null object, is expected to act like empty
// text. The unknown code page test also captures the log, since its warnings are part of the
// result.
TEST(StringExtension, ColourTagsWrapTheText) {
    EXPECT_EQ(S::Coloring("力", "#FF0000"), "<color=#FF0000>力</color>");
    const std::pair<std::string (*)(std::string_view), const char*> named[] = {
        {S::Red, "red"},       {S::Green, "green"},     {S::Blue, "blue"}, {S::Yellow, "yellow"},
        {S::Orange, "orange"}, {S::Magenta, "magenta"}, {S::Cyan, "cyan"}, {S::Lime, "lime"},
    };
    for (const auto& [paint, name] : named)
        EXPECT_EQ(paint("Lv.3 レベル"), std::string("<color=") + name + ">Lv.3 レベル</color>");
}

TEST(StringExtension, CaseConversions) {
    EXPECT_EQ(S::ToTitleCase("force run"), "Force run");
    // Kana have no capitals, so the text comes back unchanged.
    EXPECT_EQ(S::ToTitleCase("ちから"), "ちから");
    EXPECT_EQ(S::ToTitleCase(""), "");
    EXPECT_EQ(S::ToTitleCase(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(S::ToTitleCase("fIRE"), "FIRE") << "the rest stays as it is";

    // Parts are split at underscores and the rest of each is lowered, so SCENE becomes Scene,
    // unlike in ToTitleCase.
    EXPECT_EQ(S::SnakeToPascalCase("main_game_SCENE"), "MainGameScene");
    EXPECT_EQ(S::SnakeToPascalCase("stage"), "Stage");
    EXPECT_EQ(S::SnakeToPascalCase("_lead__double_trail_"), "LeadDoubleTrail") << "empty parts add nothing";
    EXPECT_EQ(S::SnakeToPascalCase("火_fire"), "火Fire");
    EXPECT_EQ(S::SnakeToPascalCase(""), "");

    EXPECT_EQ(S::PascalToSnakeCase("PascalCase"), "pascal_case");
    // Each capital after the first character starts a new word, so a run of capitals is split
    // letter by letter.
    EXPECT_EQ(S::PascalToSnakeCase("ABC"), "a_b_c");
    // The underscore already there is not doubled before the capital S.
    EXPECT_EQ(S::PascalToSnakeCase("Already_Snake"), "already_snake");
    EXPECT_EQ(S::PascalToSnakeCase("火Fire"), "火_fire") << "a capital after a kanji";
}

TEST(StringExtension, SubstringAtCountNeverCutsACharacter) {
    using V = std::vector<std::string>;
    // The count is in UTF-16 units, not bytes: あ counts as one, though it takes three bytes in
    // UTF-8.
    EXPECT_EQ(S::SubstringAtCount("abcdefg", 3), (V{"abc", "def", "g"}));
    EXPECT_EQ(S::SubstringAtCount("あいうえお", 2), (V{"あい", "うえ", "お"}));
    EXPECT_EQ(S::SubstringAtCount("aあbい", 3), (V{"aあb", "い"}));
    EXPECT_EQ(S::SubstringAtCount("abc", 3), (V{"abc"}));
    // Empty text gives no pieces at all, not one empty piece.
    EXPECT_EQ(S::SubstringAtCount("", 3), V{});
    // A count of zero or less cannot cut anything, so the whole text comes back as one piece.
    EXPECT_EQ(S::SubstringAtCount("abc", 0), (V{"abc"}));
    EXPECT_EQ(S::SubstringAtCount("abc", -2), (V{"abc"}));
    // A character of two units stays whole: it starts the next piece, or is alone at count 1.
    EXPECT_EQ(S::SubstringAtCount("a\U0001F600b", 2), (V{"a", "\U0001F600", "b"}));
    EXPECT_EQ(S::SubstringAtCount("\U0001F600\U0001F600", 1), (V{"\U0001F600", "\U0001F600"}));
}

TEST(StringExtension, NullEmptyAndWhiteSpace) {
    const char* missing = nullptr;
    EXPECT_TRUE(S::IsNullOrEmpty(missing));
    EXPECT_TRUE(S::IsNullOrEmpty(""));
    EXPECT_TRUE(S::IsNullOrEmpty(std::string()));
    EXPECT_FALSE(S::IsNullOrEmpty(" "));
    EXPECT_FALSE(S::IsNullOrEmpty(std::string("あ")));

    EXPECT_TRUE(S::IsNullOrWhiteSpace(missing));
    EXPECT_TRUE(S::IsNullOrWhiteSpace(""));
    EXPECT_TRUE(S::IsNullOrWhiteSpace(" \t\r\n"));
    EXPECT_TRUE(S::IsNullOrWhiteSpace("\u3000 \u00A0")) << "the ideographic and no-break spaces";
    EXPECT_FALSE(S::IsNullOrWhiteSpace(" a "));
    EXPECT_FALSE(S::IsNullOrWhiteSpace("\u3000あ"));
}

TEST(StringExtension, AppendConcatAndCombine) {
    EXPECT_EQ(S::Append("Lv.", "最大"), "Lv.最大");
    EXPECT_EQ(S::Append("Lv.", std::int64_t{-3}), "Lv.-3");
    EXPECT_EQ(S::Append("経験値 ", 120), "経験値 120");
    EXPECT_EQ(S::Append("x", 1.5), "x1.5");
    // A bool is written as a word, not as 1.
    EXPECT_EQ(S::Append("ok ", true), "ok true");
    const std::unique_ptr<int> absent;
    const int five = 5;
    // A pointer appends the value it points to, never an address.
    EXPECT_EQ(S::Append("n=", absent.get()), "n=") << "a missing object appends nothing";
    EXPECT_EQ(S::Append("n=", &five), "n=5");

    EXPECT_EQ(S::Concat({"a", "い", "c"}), "aいc");
    EXPECT_EQ(S::Concat(std::vector<std::string>{}), "");
    // The separator goes between parts only, so a single part, as below, comes back without one.
    EXPECT_EQ(S::Combine("、", {"火", "闇", "妖精"}), "火、闇、妖精");
    EXPECT_EQ(S::Combine(", ", std::vector<std::string>{"one"}), "one");
}

TEST(StringExtension, ToUpperNumGivesFullWidthDigits) {
    EXPECT_EQ(S::ToUpperNum("A1"), "A\uFF11");
    EXPECT_EQ(S::ToUpperNum("ステージ0123456789"), "ステージ\uFF10\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17\uFF18\uFF19");
    EXPECT_EQ(S::ToUpperNum("\uFF11です"), "\uFF11です") << "full-width digits stay";
}

// One padding example: the text, the wanted width in bytes, the code page that measures it, and
// the results of padding on the left and on the right.
struct PadCase {
    const char* text;
    int bytes;
    int codePage;
    const char* left;
    const char* right;
};

TEST(StringExtension, PadsToAWidthInBytesOfTheCodePage) {
    // The number of spaces is the wanted width minus the text's encoded width. あい takes 4 bytes in
    // Shift_JIS, so width 6 adds two spaces. In UTF-16 "ab" also takes 4 bytes and gets two, so a
    // space counts as one even where it is encoded in two bytes. Empty text stays empty whatever
    // the width.
    const PadCase cases[] = {
        {"abc", 6, S::CODE_PAGE_SHIFT_JIS, "   abc", "abc   "},
        {"あい", 6, S::CODE_PAGE_SHIFT_JIS, "  あい", "あい  "},
        {"aあ", 6, S::CODE_PAGE_SHIFT_JIS, "   aあ", "aあ   "},
        {"ｱｲ", 4, S::CODE_PAGE_SHIFT_JIS, "  ｱｲ", "ｱｲ  "},  // half-width katakana: one byte each
        {"ｱｲ", 4, S::CODE_PAGE_UTF8, "ｱｲ", "ｱｲ"},          // three bytes each in UTF-8
        {"é", 3, S::CODE_PAGE_LATIN1, "  é", "é  "},
        {"€", 3, S::CODE_PAGE_WINDOWS_1252, "  €", "€  "},
        {"ab", 6, S::CODE_PAGE_UTF16LE, "  ab", "ab  "},
        // As wide or wider: unpadded, even where the width is below the double-width surplus.
        {"あいう", 6, S::CODE_PAGE_SHIFT_JIS, "あいう", "あいう"},
        {"あいう", 2, S::CODE_PAGE_SHIFT_JIS, "あいう", "あいう"},
        {"abc", -5, S::CODE_PAGE_SHIFT_JIS, "abc", "abc"},
        {"", 6, S::CODE_PAGE_SHIFT_JIS, "", ""},
    };
    const char* missing = nullptr;
    EXPECT_EQ(S::PadLeftInBytes(missing, 6, S::CODE_PAGE_SHIFT_JIS), "");
    EXPECT_EQ(S::PadRightInBytes(missing, 6, S::CODE_PAGE_SHIFT_JIS), "");
    for (const PadCase& c : cases) {
        EXPECT_EQ(S::PadLeftInBytes(c.text, c.bytes, c.codePage), c.left) << c.text << " " << c.codePage;
        EXPECT_EQ(S::PadRightInBytes(c.text, c.bytes, c.codePage), c.right) << c.text << " " << c.codePage;
    }
}

TEST(StringExtension, AnUnknownCodePageLeavesTheTextUnpaddedWithAWarning) {
    // The capture has to exist before the calls whose warnings it counts.
    engine::LogCapture log;
    EXPECT_EQ(S::PadLeftInBytes("あ", 8, 0), "あ");
    EXPECT_EQ(S::PadRightInBytes("あ", 8, 99999), "あ");
    // -1 marks a width that cannot be measured, which no real text can have.
    EXPECT_EQ(S::WidthInBytes("あ", 0), -1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        "PadLeftInBytes: code page 0 is not supported; the text is left unpadded"),
              1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        "PadRightInBytes: code page 99999 is not supported; the text is left unpadded"),
              1u);
}

TEST(StringExtension, SplitFirstAndLast) {
    EXPECT_EQ(S::SplitFirst("a.b.c", "."), "a");
    EXPECT_EQ(S::SplitLast("a.b.c", "."), "c");
    // A separator at the very start or end leaves an empty piece on that side.
    EXPECT_EQ(S::SplitFirst(".b", "."), "");
    EXPECT_EQ(S::SplitLast("b.", "."), "");
    // Without a separator in the text, both functions return the whole of it.
    EXPECT_EQ(S::SplitFirst("abc", "."), "abc");
    EXPECT_EQ(S::SplitLast("abc", "."), "abc");
    EXPECT_EQ(S::SplitFirst("ステージ・1・火", "・"), "ステージ");
    EXPECT_EQ(S::SplitLast("ステージ・1・火", "・"), "火");
    // A longer separator is matched as a unit, so no single colon is left in the result.
    EXPECT_EQ(S::SplitFirst("a::b::c", "::"), "a");
    EXPECT_EQ(S::SplitLast("a::b::c", "::"), "c");
    // An empty separator splits nothing.
    EXPECT_EQ(S::SplitFirst("a.b", ""), "a.b");
}

}  // namespace
}  // namespace forcerun

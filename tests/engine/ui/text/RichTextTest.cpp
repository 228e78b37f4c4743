// Rich-text tags become runs; what is not a well-formed, closed tag stays literal text.

#include "engine/ui/text/RichText.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A run expected from the parser: begin is included and end is not, both counted in UTF-16 units
// of the source text with its tags. The style holds an optional colour, bold and a size, where 0
// means that no size tag applies.
struct Expected {
    int begin;
    int end;
    RichTextStyle style;
};

void ExpectRuns(std::u16string_view text, const std::vector<Expected>& expected) {
    const auto runs = ParseRichText(text);
    // The count is asserted because the loop indexes both lists. A mismatch leaves only this
    // helper, so the caller goes on to its next case.
    ASSERT_EQ(runs.size(), expected.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "run " << i);
        EXPECT_EQ(runs[i].begin, expected[i].begin);
        EXPECT_EQ(runs[i].end, expected[i].end);
        EXPECT_EQ(runs[i].style, expected[i].style);
    }
}

constexpr Rgba32 kRed{255, 0, 0, 255};

TEST(RichText, ColourTagsByNameAndHexNestWithBoldAndSize) {
    // 0         1         2         3         4
    // 0123456789012345678901234567890123456789012345
    // a<color=red>b<b>c</b></color><size=20>d</size>
    ExpectRuns(u"a<color=red>b<b>c</b></color><size=20>d</size>", {{0, 1, {}},
                                                                   {12, 13, {kRed, false, 0.0f}},
                                                                   {16, 17, {kRed, true, 0.0f}},
                                                                   {38, 39, {std::nullopt, false, 20.0f}}});
    // Eight hex digits carry the alpha (0x80 here), while six, as in the next case, leave it at
    // 255. The tag is 17 units long, so x is the run 17 to 18.
    ExpectRuns(u"<color=#11223380>x</color>", {{17, 18, {Rgba32{0x11, 0x22, 0x33, 0x80}, false, 0.0f}}});
    ExpectRuns(u"<color=#AABBCC>x</color>", {{15, 16, {Rgba32{0xAA, 0xBB, 0xCC, 255}, false, 0.0f}}});
    EXPECT_EQ(NamedColor(u"lightblue"), (Rgba32{173, 216, 230, 255}));
    // The capital letter must not matter when a colour is looked up by name.
    EXPECT_EQ(NamedColor(u"Red"), kRed);
}

TEST(RichText, UnknownMalformedUnclosedAndMisorderedTagsStayLiteral) {
    struct Case {
        const char16_t* text;
        std::vector<Expected> runs;
    };
    // Rejected tags join the text around them in one plain run, so most ranges start at 0 and span
    // the whole string. In the last case the red run 14 to 19 is x plus the four units of the
    // literal </b>, and it is not bold.
    const Case cases[] = {
        {u"<i>x</i>", {{0, 8, {}}}},                  // unknown tag
        {u"<b>x", {{0, 4, {}}}},                      // never closed
        {u"x</b>", {{0, 5, {}}}},                     // close without open
        {u"<color=nope>x</color>", {{0, 21, {}}}},    // unknown colour name
        {u"<color=#12345>x</color>", {{0, 23, {}}}},  // five hex digits
        {u"<size=-3>x</size>", {{0, 17, {}}}},        // size must be positive
        {u"a < b", {{0, 5, {}}}},                     // a bare '<'
        // </b> does not close the inner colour: it is literal, and so is the <b> left open.
        {u"<b><color=red>x</b></color>", {{0, 3, {}}, {14, 19, {kRed, false, 0.0f}}}},
    };
    for (const Case& c : cases) {
        // Narrowing each unit to a char is enough for the trace, since the cases are plain ASCII.
        SCOPED_TRACE(testing::Message()
                     << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        ExpectRuns(c.text, c.runs);
    }
}

TEST(RichText, DisabledOrEmptyTextIsOnePlainRunOrNone) {
    ExpectRuns(u"<b>x</b>", {{3, 4, {std::nullopt, true, 0.0f}}});
    const auto plain = ParseRichText(u"<b>x</b>", false);
    ASSERT_EQ(plain.size(), 1u);
    // With parsing off, the run covers all eight units, tags included, where the parsed text above
    // gave only 3 to 4.
    EXPECT_EQ(plain[0].end, 8);
    EXPECT_TRUE(ParseRichText(u"").empty());
    EXPECT_TRUE(ParseRichText(u"<b></b>").empty()) << "only tags: nothing to draw";
}

}  // namespace
}  // namespace engine

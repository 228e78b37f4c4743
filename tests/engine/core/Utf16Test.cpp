// The one UTF-8 <-> UTF-16 conversion: indices in UTF-16 units, malformed input as U+FFFD.

#include "engine/core/Utf16.h"

#include <gtest/gtest.h>

namespace engine::utf {
namespace {

// あ: 3 bytes, 1 unit. 𠮷 (U+20BB7): 4 bytes, 2 units.
const std::string kMixed = "a\xE3\x81\x82\xF0\xA0\xAE\xB7z";

TEST(Utf16, RoundTripsAndCountsCharactersOutsideTheBmpAsTwoUnits) {
    const std::u16string u = ToUtf16(kMixed);
    EXPECT_EQ(u, std::u16string(u"a\u3042\U00020BB7z"));
    // One unit each for a, あ and z, plus a surrogate pair for U+20BB7, makes 5 units out of 9
    // bytes.
    EXPECT_EQ(u.size(), 5u);
    EXPECT_EQ(Utf16Length(kMixed), 5u);
    EXPECT_EQ(ToUtf8(u), kMixed);
}

TEST(Utf16, ByteOffsetsAndUnitIndicesMapOntoEachOther) {
    struct Case {
        std::size_t byte;
        std::size_t index;
    };
    // Offsets of each character's first byte and the end.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{4, 2}, Case{8, 4}, Case{9, 5}}) {
        // The 4-byte character starts at byte 4, after 1 + 3 bytes, and at index 2. Its pair takes
        // two units, so z sits at byte 8 and index 4.
        EXPECT_EQ(Utf16IndexOfByte(kMixed, c.byte), c.index) << "byte " << c.byte;
        EXPECT_EQ(ByteOffsetOfUtf16Index(kMixed, c.index), c.byte) << "index " << c.index;
    }
    EXPECT_EQ(Utf16IndexOfByte(kMixed, 2), 1u) << "a byte inside あ belongs to あ";
    EXPECT_EQ(ByteOffsetOfUtf16Index(kMixed, 3), 4u) << "the middle of a pair rounds down to its start";
    // Positions past the end clamp to it in both directions: 9 bytes, 5 units.
    EXPECT_EQ(ByteOffsetOfUtf16Index(kMixed, 99), kMixed.size());
    EXPECT_EQ(Utf16IndexOfByte(kMixed, 99), 5u);
}

TEST(Utf16, MalformedUtf8DecodesAsReplacementCharactersAndGoesOn) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string expected;
    };
    // The number of U+FFFD depends on how far a sequence was valid. E3 81 is a proper beginning,
    // so cutting it short gives one. C0 can start nothing, and E0 80, ED A0 and F4 90 already fail
    // at the second byte, so there each byte is replaced alone: F4 90 80 80 gives four.
    const Case cases[] = {
        {"stray continuation",
         "a\x80"
         "b",
         u"a\uFFFDb"},
        {"invalid lead",
         "a\xFF"
         "b",
         u"a\uFFFDb"},
        {"truncated at end", "a\xE3\x81", u"a\uFFFD"},
        {"truncated before ASCII",
         "\xE3\x81"
         "b",
         u"\uFFFDb"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToUtf16(c.bytes), c.expected) << c.name;
        EXPECT_EQ(Utf16Length(c.bytes), c.expected.size()) << c.name;
    }
}

TEST(Utf16, UnpairedSurrogatesEncodeAsReplacementCharacters) {
    const std::u16string lone{u'a', char16_t(0xD800), u'b', char16_t(0xDC00)};
    EXPECT_EQ(ToUtf8(lone),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
}

}  // namespace
}  // namespace engine::utf

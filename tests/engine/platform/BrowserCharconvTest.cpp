// The browser build reads floats through its own from_chars (emscripten's libc++ has none); it must
// read every text the way the desktop's std::from_chars does, since command lines and rich-text
// sizes go through it.

#include "web-compat/FromCharsFloat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

template <class T>
void ExpectSameAsStd(std::string_view text, T (*parse)(const char*, char**)) {
    SCOPED_TRACE(std::string(text));
    const T sentinel = T(12345);
    T expected = sentinel;
    T actual = sentinel;
    const auto want = std::from_chars(text.data(), text.data() + text.size(), expected);
    const auto got = forcerun_compat::FromCharsFloat(text.data(), text.data() + text.size(), actual, parse);
    EXPECT_EQ(static_cast<int>(got.ec), static_cast<int>(want.ec));
    EXPECT_EQ(got.ptr - text.data(), want.ptr - text.data());
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual));
    else
        EXPECT_EQ(actual, expected) << "the value, or the untouched one on an error";
    EXPECT_EQ(std::signbit(actual), std::signbit(expected));
}

TEST(BrowserCharconvTest, FloatsAndDoublesReadAsTheStandardReadsThem) {
    constexpr std::string_view kTexts[] = {
        "1.5", "-2.25", "0.016666667", ".5", "5.", "1e5", "1e5x", "3.14159abc", "1e", "1e+", "-0",
        // what from_chars does not take: blanks, a plus sign, nothing, a lone sign or point
        " 1", "\t1", "+1", "", "-", ".", "abc",
        // a hexadecimal prefix is only the number 0 followed by text
        "0x1p3", "-0x10", "0X",
        "inf", "-infinity", "nan", "NaN(1)",
        // out of range for a float (and for a double)
        "1e40", "-1e40", "1e400",
    };
    for (std::string_view text : kTexts) {
        ExpectSameAsStd<float>(text, [](const char* s, char** e) { return std::strtof(s, e); });
        ExpectSameAsStd<double>(text, [](const char* s, char** e) { return std::strtod(s, e); });
    }
}

TEST(BrowserCharconvTest, ReadsOnlyWithinTheGivenRange) {
    // The text goes on past `last`: what lies beyond is not read.
    constexpr std::string_view kText = "2.5e3";
    float value = 0.0f;
    const auto result = forcerun_compat::FromCharsFloat(kText.data(), kText.data() + 3, value,
                                                        [](const char* s, char** e) { return std::strtof(s, e); });
    EXPECT_EQ(result.ec, std::errc());
    EXPECT_EQ(result.ptr, kText.data() + 3);
    EXPECT_EQ(value, 2.5f);
}

}  // namespace

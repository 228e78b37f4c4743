/*
 * Builds and measures UTF-8 strings without keeping state between calls. Case changes and digit
 * widening work byte by byte, while chunking, the white-space test and width measuring decode
 * whole characters. Padding runs through PadCount to WidthInBytes to CharWidth, so the code page
 * table in CharWidth decides how many spaces are added.
 */
#include "text/StringExtension.h"

#include "engine/core/Log.h"
#include "engine/core/Utf16.h"

#include <fmt/ranges.h>

#include <algorithm>
#include <regex>

namespace forcerun {
namespace {

// Works on single bytes of UTF-8: each byte of a multi-byte character is 0x80 or above, so it
// never falls in the letter range and passes unchanged.
char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), AsciiLower);
    return out;
}

// White space as Unicode has it, the full-width (ideographic) space of Japanese text included.
bool IsWhiteSpace(char32_t c) {
    // The range stops at 0x200A, so the zero-width space U+200B counts as text.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// The characters of Windows-1252's 0x80-0x9F row.
bool InWindows1252Extras(char32_t c) {
    static constexpr char32_t kExtras[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                                           0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                           0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
    return std::find(std::begin(kExtras), std::end(kExtras), c) != std::end(kExtras);
}

// Bytes-width of one character in a code page: 1 when it encodes in exactly one byte, else 2
// (also when the code page cannot encode it: a stand-in would not be the character). 0: unknown page.
int CharWidth(char32_t c, int codePage) {
    // The result is a column width, not an encoded length: a hiragana character takes three bytes
    // in UTF-8 but counts 2. The euro sign U+20AC counts 1 in Windows-1252 and 2 in Latin-1.
    switch (codePage) {
        case StringExtension::CODE_PAGE_SHIFT_JIS:
            // ASCII and the half-width katakana are the single-byte characters.
            return c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) ? 1 : 2;
        case StringExtension::CODE_PAGE_UTF8:
        case StringExtension::CODE_PAGE_ASCII:
        case StringExtension::CODE_PAGE_EUC_JP:  // its half-width katakana take two bytes
            return c < 0x80 ? 1 : 2;
        case StringExtension::CODE_PAGE_LATIN1:
            return c < 0x100 ? 1 : 2;
        case StringExtension::CODE_PAGE_WINDOWS_1252:
            return c < 0x80 || (c >= 0xA0 && c < 0x100) || InWindows1252Extras(c) ? 1 : 2;
        case StringExtension::CODE_PAGE_UTF16LE:
        case StringExtension::CODE_PAGE_UTF16BE:
            return 2;
        default:
            return 0;
    }
}

// Spaces that bring `self` to `byteCount`; -1 for an unknown code page.
int PadCount(std::string_view self, int byteCount, int codePage, const char* caller) {
    const int width = StringExtension::WidthInBytes(self, codePage);
    if (width < 0) {
        engine::Log::Warning("{}: code page {} is not supported; the text is left unpadded", caller, codePage);
        // Zero rather than a negative number, because the callers cast the result to size_t.
        return 0;
    }
    // A text already wide enough gives 0. In Shift_JIS one kanji followed by "a" is 3 wide, so a
    // byteCount of 5 gives 2 spaces.
    return std::max(byteCount - width, 0);
}

}  // namespace

std::string StringExtension::Coloring(std::string_view self, std::string_view color) {
    return fmt::format("<color={}>{}</color>", color, self);
}

std::string StringExtension::ToTitleCase(std::string_view self) {
    std::string out(self);
    if (!out.empty())
        out[0] = AsciiUpper(out[0]);
    return out;
}

std::string StringExtension::SnakeToPascalCase(std::string_view self) {
    std::string out;
    out.reserve(self.size());
    std::size_t begin = 0;
    // "<=" is harmless for a trailing "_", where begin equals the size and the part is empty.
    // "foo_BAR" gives "Foo" from 0 to 3 and "Bar" from 4 to 7; begin then becomes 8 and the loop
    // ends.
    while (begin <= self.size()) {
        const std::size_t end = std::min(self.find('_', begin), self.size());
        const std::string_view part = self.substr(begin, end - begin);
        if (!part.empty()) {
            out += AsciiUpper(part[0]);
            out += Lower(part.substr(1));
        }
        begin = end + 1;
    }
    return out;
}

std::string StringExtension::PascalToSnakeCase(std::string_view self) {
    // Matches do not overlap, so "ABC" needs the second pass for its "C".
    static const std::regex capital("([^_])([A-Z])");
    // "ABC" becomes "A_BC" here and "A_B_C" in the second pass. The pattern needs a character
    // other than "_" before the capital, so no "_" is put at the start and an existing one is not
    // doubled.
    std::string out = std::regex_replace(std::string(self), capital, "$1_$2");
    out = std::regex_replace(out, capital, "$1_$2");
    // Lower case comes last, since both passes find the word starts by their capitals.
    return Lower(out);
}

std::vector<std::string> StringExtension::SubstringAtCount(std::string_view self, int charCount) {
    std::vector<std::string> pieces;
    if (self.empty())
        return pieces;
    if (charCount <= 0) {
        pieces.emplace_back(self);
        return pieces;
    }
    // begin and pos are byte offsets into the UTF-8 text, while units counts UTF-16 units of the
    // current piece. For "a", U+1F600, "b" at a count of 2, the middle character needs 2 units and
    // 1 is used, so "a" is closed early and the pieces are those three characters.
    std::size_t begin = 0;
    std::size_t pos = 0;
    int units = 0;
    while (pos < self.size()) {
        std::size_t next = pos;
        const int u = engine::utf::Utf16Units(engine::utf::DecodeUtf8(self, next));
        // A pair that would straddle the piece's end starts the next one.
        if (units > 0 && units + u > charCount) {
            pieces.emplace_back(self.substr(begin, pos - begin));
            begin = pos;
            units = 0;
        }
        units += u;
        pos = next;
        if (units >= charCount) {
            pieces.emplace_back(self.substr(begin, pos - begin));
            begin = pos;
            units = 0;
        }
    }
    // Only an unfinished piece is left here: "abcd" at 2 has already closed both pieces, so no
    // empty one follows.
    if (begin < self.size())
        pieces.emplace_back(self.substr(begin));
    return pieces;
}

bool StringExtension::IsNullOrWhiteSpace(const char* self) {
    // The null test must come first, as a string_view cannot be built from a null pointer.
    return self == nullptr || IsNullOrWhiteSpace(std::string_view(self));
}

bool StringExtension::IsNullOrWhiteSpace(std::string_view self) {
    // DecodeUtf8 moves pos past the character it reads, so the loop has no step of its own. An
    // empty text never enters it and counts as white space.
    for (std::size_t pos = 0; pos < self.size();) {
        if (!IsWhiteSpace(engine::utf::DecodeUtf8(self, pos)))
            return false;
    }
    return true;
}

std::string StringExtension::Append(std::string_view self, std::string_view str) {
    std::string out(self);
    out += str;
    return out;
}

std::string StringExtension::Append(std::string_view self, std::int64_t integer) {
    return fmt::format("{}{}", self, integer);
}

std::string StringExtension::Concat(std::initializer_list<std::string_view> texts) {
    return fmt::format("{}", fmt::join(texts, ""));
}
std::string StringExtension::Concat(const std::vector<std::string>& texts) {
    return fmt::format("{}", fmt::join(texts, ""));
}
std::string StringExtension::Combine(std::string_view separator, std::initializer_list<std::string_view> texts) {
    // The separator goes between entries even when one is empty: "a", "" and "b" joined by ","
    // give "a,,b".
    return fmt::format("{}", fmt::join(texts, separator));
}
std::string StringExtension::Combine(std::string_view separator, const std::vector<std::string>& texts) {
    return fmt::format("{}", fmt::join(texts, separator));
}

std::string StringExtension::ToUpperNum(std::string_view self) {
    std::string out;
    // A starting size only: each digit grows from one byte to three, so "7" becomes U+FF17 and the
    // string may still reallocate.
    out.reserve(self.size());
    for (const char c : self) {
        if (c >= '0' && c <= '9')
            engine::utf::AppendUtf8(out, static_cast<char32_t>(0xFF10 + (c - '0')));
        else
            out += c;
    }
    return out;
}

int StringExtension::WidthInBytes(std::string_view self, int encodingCodePage) {
    // Probes the page with a letter that has a nonzero width in every known page, so an unknown
    // page is reported even for an empty text.
    if (CharWidth(U'a', encodingCodePage) == 0)
        return -1;
    int width = 0;
    for (std::size_t pos = 0; pos < self.size();)
        width += CharWidth(engine::utf::DecodeUtf8(self, pos), encodingCodePage);
    return width;
}

std::string StringExtension::PadLeftInBytes(std::string_view self, int byteCount, int encodingCodePage) {
    // Returns before PadCount, so an empty text is neither padded nor warned about, whatever the
    // code page.
    if (self.empty())
        return {};
    const int pad = PadCount(self, byteCount, encodingCodePage, "PadLeftInBytes");
    return std::string(static_cast<std::size_t>(pad), ' ') + std::string(self);
}

std::string StringExtension::PadRightInBytes(std::string_view self, int byteCount, int encodingCodePage) {
    if (self.empty())
        return {};
    const int pad = PadCount(self, byteCount, encodingCodePage, "PadRightInBytes");
    return std::string(self) + std::string(static_cast<std::size_t>(pad), ' ');
}

std::string StringExtension::SplitFirst(std::string_view self, std::string_view separator) {
    // An empty separator would be found at 0 and give "", so it is treated as not found. "a/b/c"
    // split by "/" gives "a".
    const std::size_t at = separator.empty() ? std::string_view::npos : self.find(separator);
    return std::string(at == std::string_view::npos ? self : self.substr(0, at));
}

std::string StringExtension::SplitLast(std::string_view self, std::string_view separator) {
    const std::size_t at = separator.empty() ? std::string_view::npos : self.rfind(separator);
    // Skips the separator itself: "a/b/c" split by "/" gives "c", and a text that ends with the
    // separator gives "".
    return std::string(at == std::string_view::npos ? self : self.substr(at + separator.size()));
}

}  // namespace forcerun

#pragma once
// Small string utilities for UI text: colour tags, case conversions, chunking, padding to a
// width in bytes of a code page (double-byte text counts two), full-width digits.
//
// Strings are UTF-8. Lengths and counts are UTF-16 code units, as everywhere in the game's text,
// and no operation ever cuts a character in two. Letter case changes ASCII letters only (kana
// and kanji have none; other scripts are left as they are).

#include <fmt/format.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace forcerun {

class StringExtension {
public:
    StringExtension() = delete;

    /// "<color={color}>{self}</color>".
    static std::string Coloring(std::string_view self, std::string_view color);
    static std::string Red(std::string_view self) { return Coloring(self, "red"); }
    static std::string Green(std::string_view self) { return Coloring(self, "green"); }
    static std::string Blue(std::string_view self) { return Coloring(self, "blue"); }
    static std::string Yellow(std::string_view self) { return Coloring(self, "yellow"); }
    static std::string Orange(std::string_view self) { return Coloring(self, "orange"); }
    static std::string Magenta(std::string_view self) { return Coloring(self, "magenta"); }
    static std::string Cyan(std::string_view self) { return Coloring(self, "cyan"); }
    static std::string Lime(std::string_view self) { return Coloring(self, "lime"); }

    /// The first character in upper case, the rest as it is; "" for an empty text.
    static std::string ToTitleCase(std::string_view self);
    /// A null pointer is a missing text: "".
    static std::string ToTitleCase(const char* self) {
        return self == nullptr ? std::string() : ToTitleCase(std::string_view(self));
    }
    /// "snake_case" -> "SnakeCase": each part's first character upper, the rest lower. Empty
    /// parts (a leading, trailing or doubled "_") add nothing.
    static std::string SnakeToPascalCase(std::string_view self);
    /// "PascalCase" -> "pascal_case", "ABC" -> "a_b_c".
    static std::string PascalToSnakeCase(std::string_view self);
    /// Pieces of `charCount` units from the start, the last one shorter. A character of two
    /// units that would straddle a piece's end starts the next piece instead (so no piece is
    /// longer than `charCount`, except a lone such character at a count of 1). `charCount` <= 0:
    /// the whole text as one piece. An empty text has no pieces.
    static std::vector<std::string> SubstringAtCount(std::string_view self, int charCount);

    /// A null pointer counts as a missing text.
    static bool IsNullOrEmpty(const char* self) { return self == nullptr || *self == '\0'; }
    static bool IsNullOrEmpty(std::string_view self) { return self.empty(); }
    /// True for a missing text, or one of only white space (Unicode's, the ideographic space included).
    static bool IsNullOrWhiteSpace(const char* self);
    static bool IsNullOrWhiteSpace(std::string_view self);

    static std::string Append(std::string_view self, std::string_view str);
    static std::string Append(std::string_view self, std::int64_t integer);
    /// Anything fmt can format; a null pointer appends nothing.
    template <class T>
    requires(!std::is_convertible_v<const T&, std::string_view> && !std::is_pointer_v<T>)
    static std::string Append(std::string_view self, const T& obj) {
        return fmt::format("{}{}", self, obj);
    }
    template <class T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char>)
    static std::string Append(std::string_view self, const T* obj) {
        return obj == nullptr ? std::string(self) : Append(self, *obj);
    }
    static std::string Concat(std::initializer_list<std::string_view> texts);
    static std::string Concat(const std::vector<std::string>& texts);
    static std::string Combine(std::string_view separator, std::initializer_list<std::string_view> texts);
    static std::string Combine(std::string_view separator, const std::vector<std::string>& texts);

    /// ASCII digits 0-9 become the full-width digits U+FF10-U+FF19.
    static std::string ToUpperNum(std::string_view self);

    /// Code pages PadLeftInBytes and PadRightInBytes know.
    static constexpr int CODE_PAGE_SHIFT_JIS = 932;
    static constexpr int CODE_PAGE_UTF8 = 65001;
    static constexpr int CODE_PAGE_ASCII = 20127;
    static constexpr int CODE_PAGE_LATIN1 = 28591;
    static constexpr int CODE_PAGE_WINDOWS_1252 = 1252;
    static constexpr int CODE_PAGE_EUC_JP = 51932;
    static constexpr int CODE_PAGE_UTF16LE = 1200;
    static constexpr int CODE_PAGE_UTF16BE = 1201;
    /// Spaces on the left up to a width of `byteCount`, where a character the code page encodes
    /// in one byte counts 1 and any other counts 2. "" for an empty text; a text as wide or wider
    /// comes back unpadded, as does one for a code page not known here (with a warning).
    static std::string PadLeftInBytes(std::string_view self, int byteCount, int encodingCodePage);
    static std::string PadRightInBytes(std::string_view self, int byteCount, int encodingCodePage);
    /// A null pointer is a missing text: "".
    static std::string PadLeftInBytes(const char* self, int byteCount, int encodingCodePage) {
        return self == nullptr ? std::string() : PadLeftInBytes(std::string_view(self), byteCount, encodingCodePage);
    }
    static std::string PadRightInBytes(const char* self, int byteCount, int encodingCodePage) {
        return self == nullptr ? std::string() : PadRightInBytes(std::string_view(self), byteCount, encodingCodePage);
    }
    /// The width PadLeftInBytes measures; -1 for a code page not known here.
    static int WidthInBytes(std::string_view self, int encodingCodePage);

    /// The part before the first `separator` ("" when the text begins with it); the whole text
    /// when there is none (or the separator is empty).
    static std::string SplitFirst(std::string_view self, std::string_view separator);
    /// The part after the last `separator`; the whole text when there is none.
    static std::string SplitLast(std::string_view self, std::string_view separator);
};

}  // namespace forcerun

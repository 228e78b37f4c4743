/*
 * Converts text between UTF-8 and UTF-16 one character at a time: a decoder reads a code point and
 * advances the position, an appender writes it in the other encoding. The length and index
 * functions run the same UTF-8 decoder and only count units, so their results agree with the
 * converted text. Their loops have no increment of their own and end because each decode moves the
 * position by at least one.
 */
#include "engine/core/Utf16.h"

namespace engine::utf {
namespace {

bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

bool IsHighSurrogate(char32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

// The lead byte gives the length and the top bits, and each later byte adds six more. For E2 82
// AC, E2 leaves 2, 82 makes it 0x82, and AC makes it 0x20AC, the euro sign.
char32_t DecodeUtf8(std::string_view utf8, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(utf8[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length = 0;
    char32_t c = 0;
    // The second byte's allowed range rules out overlong forms, surrogates and values past
    // U+10FFFF before the rest is read, so a bad sequence ends at the first byte that is wrong.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only start overlong two-byte forms, so the range begins at C2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        ++pos;  // a continuation byte without a lead, or a lead that never starts a character
        return kReplacement;
    }
    std::size_t p = pos + 1;
    for (int i = 1; i < length; ++i, ++p) {
        if (p >= utf8.size()) {
            // The text ended inside a sequence; the bytes read so far become one replacement and
            // decoding is finished.
            pos = p;
            return kReplacement;
        }
        const auto b = static_cast<unsigned char>(utf8[p]);
        // Only the second byte has the narrowed range. E0 80 fails here because 80 is below A0,
        // and the 80 is then decoded on its own as a second replacement.
        const bool ok = i == 1 ? (b >= low && b <= high) : IsContinuation(b);
        if (!ok) {
            pos = p;  // the wrong byte may start the next character
            return kReplacement;
        }
        c = (c << 6) | (b & 0x3F);
    }
    pos = p;
    return c;
}

char32_t DecodeUtf16(std::u16string_view utf16, std::size_t& pos) {
    const char32_t u = utf16[pos++];
    if (IsHighSurrogate(u)) {
        if (pos < utf16.size() && IsLowSurrogate(utf16[pos])) {
            const char32_t low = utf16[pos++];
            // Each surrogate carries ten bits of the value above 0x10000. D83D DE00 gives 0x10000
            // + (0x3D << 10) + 0x200 = 0x1F600.
            return 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
        }
        // Only the high surrogate is consumed; the unit after it is decoded by the next call.
        return kReplacement;
    }
    if (IsLowSurrogate(u))
        return kReplacement;
    return u;
}

// Surrogates and values past U+10FFFF have no UTF-8 form and are written as U+FFFD, so the
// appended bytes are well-formed for any input.
void AppendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = kReplacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = kReplacement;
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        // Leaves a 20-bit value: the upper ten bits go into the high surrogate, the lower ten into
        // the low one.
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    // An upper bound: no byte yields more than one unit, and a four-byte character yields two.
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();)
        AppendUtf16(out, DecodeUtf8(utf8, pos));
    return out;
}

std::string ToUtf8(std::u16string_view utf16) {
    std::string out;
    // One unit needs at most three bytes; a surrogate pair needs four for its two units.
    out.reserve(utf16.size() * 3);
    for (std::size_t pos = 0; pos < utf16.size();)
        AppendUtf8(out, DecodeUtf16(utf16, pos));
    return out;
}

std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < utf8.size();)
        units += static_cast<std::size_t>(Utf16Units(DecodeUtf8(utf8, pos)));
    return units;
}

// For "a" followed by a two-byte character, offset 2 lies inside the second one: decoding it moves
// the position to 3, past the offset, so the result is 1.
std::size_t Utf16IndexOfByte(std::string_view utf8, std::size_t byteOffset) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = DecodeUtf8(utf8, pos);
        if (pos > byteOffset)
            return units;  // the character that ends past the offset contains it
        units += static_cast<std::size_t>(Utf16Units(c));
    }
    return units;
}

std::size_t ByteOffsetOfUtf16Index(std::string_view utf8, std::size_t index) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        const char32_t c = DecodeUtf8(utf8, pos);
        units += static_cast<std::size_t>(Utf16Units(c));
        // The first character whose units reach past the index holds it. With an emoji first,
        // index 1 gives 2 > 1 and returns byte 0.
        if (units > index)
            return start;
    }
    return utf8.size();
}

}  // namespace engine::utf

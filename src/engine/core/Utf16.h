#pragma once
// The one conversion between how strings are stored (UTF-8) and how text positions are counted
// (UTF-16 code units). The game's text rules (line starts, visible counts, ellipsis cuts) are
// defined in UTF-16 units, so every index and length the text layout reports is one: a character
// of the Basic Multilingual Plane counts 1, a character outside it (an emoji, a rare kanji) 2.
//
// Malformed UTF-8 never fails: each bad sequence (a stray continuation byte, a truncated or
// overlong sequence, an encoded surrogate, a value past U+10FFFF) decodes as one U+FFFD, then
// decoding goes on at the next byte that can start a character. UTF-16 with an unpaired surrogate
// encodes that surrogate as U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf {

inline constexpr char32_t kReplacement = 0xFFFD;

/// Decodes the character starting at byte `pos` and moves `pos` past it (past the bad bytes for
/// a malformed sequence, which decodes as kReplacement). `pos` must be below utf8.size().
char32_t DecodeUtf8(std::string_view utf8, std::size_t& pos);

/// Decodes the character at unit `pos` (a surrogate pair gives one character) and moves `pos`
/// past it. An unpaired surrogate decodes as kReplacement. `pos` must be below utf16.size().
char32_t DecodeUtf16(std::u16string_view utf16, std::size_t& pos);

/// UTF-16 units of one character: 2 outside the Basic Multilingual Plane, else 1.
constexpr int Utf16Units(char32_t c) {
    return c >= 0x10000 ? 2 : 1;
}

void AppendUtf8(std::string& out, char32_t c);
void AppendUtf16(std::u16string& out, char32_t c);

std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);

/// Length of the text in UTF-16 units (what ToUtf16(utf8).size() gives, without building it).
std::size_t Utf16Length(std::string_view utf8);

/// The UTF-16 index of the character that starts at or contains byte `byteOffset`; the text's
/// UTF-16 length for an offset at or past its end.
std::size_t Utf16IndexOfByte(std::string_view utf8, std::size_t byteOffset);

/// The byte offset of UTF-16 index `index`. An index in the middle of a surrogate pair rounds
/// down to the pair's start (a character is never cut); an index past the end gives utf8.size().
std::size_t ByteOffsetOfUtf16Index(std::string_view utf8, std::size_t index);

}  // namespace engine::utf

#include "engine/core/Utf8.h"

#include "engine/core/Utf16.h"

namespace engine::Utf8 {

std::size_t ValidSequenceLength(std::string_view text) {
    if (text.empty())
        return 0;
    // One decoder decides what well-formed means, for the log and for the text layout alike.
    std::size_t length = 0;
    const char32_t c = utf::DecodeUtf8(text, length);
    // A malformed sequence also decodes as U+FFFD; only the real one is spelled EF BF BD.
    if (c == utf::kReplacement && text.substr(0, length) != "\xEF\xBF\xBD")
        return 0;
    return length;
}

bool IsValid(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = ValidSequenceLength(text);
        if (length == 0)
            return false;
        text.remove_prefix(length);
    }
    return true;
}

namespace {

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

void AppendHex(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

std::string Escape(std::string_view text, bool controls) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = ValidSequenceLength(text);
        const auto first = static_cast<unsigned char>(text.front());
        if (length == 0 || (controls && length == 1 && IsControl(first))) {
            AppendHex(out, first);
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return out;
}

}  // namespace

std::string EscapeInvalid(std::string_view text) {
    return Escape(text, false);
}

bool IsOneLine(std::string_view text) {
    for (const char c : text) {
        if (IsControl(static_cast<unsigned char>(c)))
            return false;
    }
    return IsValid(text);
}

std::string EscapeForLine(std::string_view text) {
    return Escape(text, true);
}

}  // namespace engine::Utf8

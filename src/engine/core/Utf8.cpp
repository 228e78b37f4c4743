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

std::string EscapeInvalid(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = ValidSequenceLength(text);
        if (length == 0) {
            const auto bad = static_cast<unsigned char>(text.front());
            out += "\\x";
            out += kHex[bad >> 4];
            out += kHex[bad & 0x0F];
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return out;
}

}  // namespace engine::Utf8

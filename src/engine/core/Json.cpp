#include "engine/core/Json.h"

#include <fmt/format.h>

namespace engine {

TextPosition PositionAt(std::string_view text, std::size_t offset) {
    TextPosition at;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++at.line;
            at.column = 1;
        } else {
            ++at.column;
        }
    }
    return at;
}

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string_view file, std::string* error) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        if (error != nullptr) {
            // The parser reports a byte offset (1-based, just past the fault); turn it into a line and
            // column.
            const TextPosition at = PositionAt(text, e.byte > 0 ? e.byte - 1 : 0);
            std::string what = e.what();
            // Keep the parser's own explanation, without its generic prefix.
            if (auto pos = what.find("parse error"); pos != std::string::npos) {
                if (auto colon = what.find(": ", pos); colon != std::string::npos)
                    what = what.substr(colon + 2);
            }
            *error = fmt::format("{}:{}:{}: invalid JSON: {}", file, at.line, at.column, what);
        }
        return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        // Well-formed text the parser still refuses, such as a number too large for a double
        // ("1e999"); it gives no position.
        if (error != nullptr) {
            std::string what = e.what();
            if (auto close = what.find("] ");
                what.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
                what = what.substr(close + 2);
            *error = fmt::format("{}: invalid JSON: {}", file, what);
        }
        return std::nullopt;
    }
}

}  // namespace engine

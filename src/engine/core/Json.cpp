#include "engine/core/Json.h"

#include <fmt/format.h>

namespace engine {

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string_view file, std::string* error) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        if (error != nullptr) {
            // The parser reports a byte offset (1-based, just past the fault); turn it into a line and
            // column.
            std::size_t line = 1;
            std::size_t column = 1;
            const std::size_t end = std::min(text.size(), e.byte > 0 ? e.byte - 1 : 0);
            for (std::size_t i = 0; i < end; ++i) {
                if (text[i] == '\n') {
                    ++line;
                    column = 1;
                } else {
                    ++column;
                }
            }
            std::string what = e.what();
            // Keep the parser's own explanation, without its generic prefix.
            if (auto pos = what.find("parse error"); pos != std::string::npos) {
                if (auto colon = what.find(": ", pos); colon != std::string::npos)
                    what = what.substr(colon + 2);
            }
            *error = fmt::format("{}:{}:{}: invalid JSON: {}", file, line, column, what);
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

#pragma once
// JSON parsing with errors that name the file, the line and the column.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Line and column (both from 1) of the byte at `offset` in `text`.
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
};
TextPosition PositionAt(std::string_view text, std::size_t offset);

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string_view file, std::string* error);

}  // namespace engine

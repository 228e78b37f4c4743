#pragma once
// JSON parsing with errors that name the file, the line and the column.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string_view file, std::string* error);

}  // namespace engine

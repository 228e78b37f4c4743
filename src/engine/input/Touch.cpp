/*
 * Maps touch phases to names and back through one table, so both directions agree as long as each
 * phase has its own row.
 */
#include "engine/input/Touch.h"

#include <array>
#include <utility>

namespace engine {

namespace {
constexpr std::array<std::pair<TouchPhase, std::string_view>, 5> kPhaseNames = {{
    {TouchPhase::Began, "Began"},
    {TouchPhase::Moved, "Moved"},
    {TouchPhase::Stationary, "Stationary"},
    {TouchPhase::Ended, "Ended"},
    {TouchPhase::Canceled, "Canceled"},
}};
}  // namespace

std::string_view TouchPhaseName(TouchPhase phase) {
    for (const auto& [value, name] : kPhaseNames)
        if (value == phase)
            return name;
    return "?";
}

// The match is exact: "began" gives nullopt, and so does the "?" that TouchPhaseName falls back
// to.
std::optional<TouchPhase> ParseTouchPhase(std::string_view name) {
    for (const auto& [value, known] : kPhaseNames)
        if (known == name)
            return value;
    return std::nullopt;
}

}  // namespace engine

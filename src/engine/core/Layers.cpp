#include "engine/core/Layers.h"

#include "engine/core/Json.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>

namespace engine::Layers {
namespace {
std::array<std::string, Count>& Names() {
    static std::array<std::string, Count> names = [] {
        std::array<std::string, Count> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}
}  // namespace

int NameToLayer(std::string_view name) {
    const auto& names = Names();
    for (int i = 0; i < Count; ++i)
        if (!names[i].empty() && names[i] == name)
            return i;
    return -1;
}

std::string_view LayerToName(int layer) {
    if (layer < 0 || layer >= Count)
        return {};
    return Names()[layer];
}

void SetName(int layer, std::string name) {
    if (layer >= 0 && layer < Count)
        Names()[layer] = std::move(name);
}

void Reset() {
    for (auto& n : Names())
        n.clear();
    Names()[0] = "Default";
}

bool LoadFromJsonText(std::string_view text, std::string_view file, std::string* error) {
    auto json = ParseJson(text, file, error);
    if (!json)
        return false;
    auto fail = [&](const std::string& what) {
        if (error != nullptr)
            *error = fmt::format("{}: {}", file, what);
        return false;
    };
    if (!json->is_object() || !json->contains("layers") || !(*json)["layers"].is_object())
        return fail("expected an object with a \"layers\" object of name: number");
    for (const auto& [name, number] : (*json)["layers"].items()) {
        if (!number.is_number_integer() || number.get<int>() < 0 || number.get<int>() >= Count)
            return fail(fmt::format("layer '{}': expected a number in [0, {}]", name, Count - 1));
        SetName(number.get<int>(), name);
    }
    return true;
}

}  // namespace engine::Layers

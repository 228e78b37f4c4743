#pragma once
// Named layers (0..31). "Default" is layer 0; the game names the others in "layers.json":
//   { "layers": { "Default": 0, "Player": 8 } }

#include <optional>
#include <string>
#include <string_view>

namespace engine::Layers {

inline constexpr int Count = 32;

/// The layer's number, or -1 when no layer has that name.
int NameToLayer(std::string_view name);
/// The layer's name, or "" when it has none.
std::string_view LayerToName(int layer);
void SetName(int layer, std::string name);
/// Forgets every name but "Default".
void Reset();
/// Reads a layer table (the format above); false with the reason in `error` when it is broken.
bool LoadFromJsonText(std::string_view text, std::string_view file, std::string* error);

}  // namespace engine::Layers

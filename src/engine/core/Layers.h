#pragma once
// Named layers (0..31). "Default" is layer 0; the game names the others in "layers.json":
//   { "layers": { "Default": 0, "Player": 8 },
//     "ignoreCollisions": [["Player", "UI"]] }
// The optional "ignoreCollisions" lists layer pairs whose objects pass through each other and
// never report triggers or contacts to each other (physics reads the matrix every step).

#include <cstdint>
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
/// Forgets every name but "Default", and lets every pair of layers collide again.
void Reset();

/// Whether objects on layers `a` and `b` collide (and report triggers and contacts).
bool Collide(int a, int b);
/// Sets whether the pair of layers (in both orders) is kept apart.
void IgnoreCollision(int a, int b, bool ignore = true);
/// Bit i set: the layer collides with layer i.
std::uint32_t CollisionMask(int layer);
/// Grows with every change of the matrix, so physics can tell when to look again.
std::uint32_t CollisionMatrixVersion();
/// Reads a layer table (the format above); false with the reason in `error` when it is broken.
bool LoadFromJsonText(std::string_view text, std::string_view file, std::string* error);

}  // namespace engine::Layers

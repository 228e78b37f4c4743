/*
 * Keeps the process-wide tables that give layers their names and say which pairs collide, and
 * fills them from JSON. The names, the 32 masks and the version counter are function-local
 * statics, built on first use and shared by every caller without a lock. Loading goes through
 * SetName, NameToLayer and IgnoreCollision, so it adds to what is already there; call Reset first
 * to start from the defaults.
 */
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

// One word per layer, starting with all bits set, so every pair collides until told otherwise. The
// matrix is kept symmetric: bit b of mask a equals bit a of mask b.
std::array<std::uint32_t, Count>& Masks() {
    static std::array<std::uint32_t, Count> masks = [] {
        std::array<std::uint32_t, Count> m;
        m.fill(~0u);
        return m;
    }();
    return masks;
}

std::uint32_t& MatrixVersion() {
    static std::uint32_t version = 0;
    return version;
}

bool InRange(int layer) {
    return layer >= 0 && layer < Count;
}
}  // namespace

// Unnamed slots are skipped, so looking up "" gives -1 and not the first free layer. When two
// layers share a name, the lowest number wins.
int NameToLayer(std::string_view name) {
    const auto& names = Names();
    for (int i = 0; i < Count; ++i)
        if (!names[i].empty() && names[i] == name)
            return i;
    return -1;
}

// The view points into the name table, so it is good only until that layer is renamed or Reset
// runs.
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
    Masks().fill(~0u);
    // The version moves on instead of returning to 0, so a reader holding an older number notices
    // the reset.
    ++MatrixVersion();
}

bool Collide(int a, int b) {
    if (!InRange(a) || !InRange(b))
        return false;
    return (Masks()[a] >> b) & 1u;
}

// Both masks change together to keep the matrix symmetric. For layers 3 and 5, bit 5 of mask 3 and
// bit 3 of mask 5 are cleared. The version grows even if the bits already had that value.
void IgnoreCollision(int a, int b, bool ignore) {
    if (!InRange(a) || !InRange(b))
        return;
    if (ignore) {
        Masks()[a] &= ~(1u << b);
        Masks()[b] &= ~(1u << a);
    } else {
        Masks()[a] |= 1u << b;
        Masks()[b] |= 1u << a;
    }
    ++MatrixVersion();
}

std::uint32_t CollisionMask(int layer) {
    return InRange(layer) ? Masks()[layer] : 0u;
}

std::uint32_t CollisionMatrixVersion() {
    return MatrixVersion();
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
    // Entries take effect as they are read, so a later failure leaves the earlier ones applied.
    for (const auto& [name, number] : (*json)["layers"].items()) {
        if (!number.is_number_integer() || number.get<int>() < 0 || number.get<int>() >= Count)
            return fail(fmt::format("layer '{}': expected a number in [0, {}]", name, Count - 1));
        SetName(number.get<int>(), name);
    }
    // Pairs are given by name, so this has to follow the loop that registers the names.
    if (json->contains("ignoreCollisions")) {
        const auto& pairs = (*json)["ignoreCollisions"];
        if (!pairs.is_array())
            return fail("\"ignoreCollisions\" must be an array of [layer, layer] pairs");
        for (const auto& pair : pairs) {
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                return fail("every \"ignoreCollisions\" entry must be a pair of layer names");
            const int a = NameToLayer(pair[0].get<std::string>());
            const int b = NameToLayer(pair[1].get<std::string>());
            if (a < 0 || b < 0)
                return fail(fmt::format("\"ignoreCollisions\": no layer named '{}'",
                                        a < 0 ? pair[0].get<std::string>() : pair[1].get<std::string>()));
            IgnoreCollision(a, b);
        }
    }
    return true;
}

}  // namespace engine::Layers

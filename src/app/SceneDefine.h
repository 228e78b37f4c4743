#pragma once
// The game's scenes by name, and where each sits in the scene list (assets/scenes/scenes.json).

#include "engine/core/Reflection.h"

#include <array>
#include <cstdint>

namespace forcerun {

enum class SceneName : std::int32_t { Boot = 0, MainGame = 1 };

class SceneDefine {
public:
    /// The scene list is ordered like the enumeration, so the value is the index.
    static int ToSceneBuildIndex(SceneName sceneName) { return static_cast<int>(sceneName); }
};

}  // namespace forcerun

template <>
struct engine::EnumNames<forcerun::SceneName> {
    static constexpr std::array<EnumEntry<forcerun::SceneName>, 2> Entries{{
        {forcerun::SceneName::Boot, "Boot"},
        {forcerun::SceneName::MainGame, "MainGame"},
    }};
};

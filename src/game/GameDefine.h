#pragma once
// Game-wide vocabulary: the force types every subsystem speaks of.

#include "engine/core/Reflection.h"

#include <array>
#include <cstdint>

namespace forcerun::GameDefine {

/// Rival pairs: Fire–Dark, Fairy–Poison, Robot–Monster (positive first); Nomal is neutral.
/// Spelt "Nomal" as the designer data and tables spell it.
enum class ForceType : std::int32_t {
    Nomal = 0,
    Fire = 1,
    Dark = 2,
    Fairy = 3,
    Poison = 4,
    Robot = 5,
    Monster = 6,
};

}  // namespace forcerun::GameDefine

template <>
struct engine::EnumNames<forcerun::GameDefine::ForceType> {
    using E = forcerun::GameDefine::ForceType;
    static constexpr std::array<EnumEntry<E>, 7> Entries{{
        {E::Nomal, "Nomal"},
        {E::Fire, "Fire"},
        {E::Dark, "Dark"},
        {E::Fairy, "Fairy"},
        {E::Poison, "Poison"},
        {E::Robot, "Robot"},
        {E::Monster, "Monster"},
    }};
};

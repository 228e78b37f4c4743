#pragma once
// What a change of growth means to the player: did the runner gain or lose, by how many levels
// and how much experience. Doorway labels, item marks, pop-up numbers and banners all read a
// change through this one reading, so they never disagree with each other.

#include "game/player/ForceExperiencePoint.h"

#include <string>

namespace forcerun {

enum class GrowthVerdict { Helps, Hurts, None };

struct GrowthEffect {
    int levelChange = 0;
    /// Experience moved, signed by the verdict: +3 gained, -2 lost, 0 no change.
    int expChange = 0;
    GrowthVerdict verdict = GrowthVerdict::None;
    bool forceChanged = false;
};

/// Levels first; within a level, the distance from the neutral centre, which is the experience
/// itself in a force and its size in the neutral band (both sides lead out of it).
GrowthEffect DescribeGrowth(const GrowthState& before, const GrowthState& after);

/// "+1", "−1" (a true minus sign) or "±0": the way the genre writes a change.
std::string SignedNumber(int value);

}  // namespace forcerun

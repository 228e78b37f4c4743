#include "game/player/GrowthEffect.h"

#include <cstdlib>
#include <tuple>

namespace forcerun {

namespace {

using GameDefine::ForceType;

bool IsNegative(ForceType forceType) {
    return forceType == ForceType::Dark || forceType == ForceType::Poison || forceType == ForceType::Monster;
}

// The runner on one line: the neutral band and the positive forces count upwards, a negative
// force downwards past the band's lower edge (Grow mirrors the experience as it enters or leaves
// one), so an item's step is one step here whichever side it crosses to.
long long Position(const GrowthState& state) {
    return IsNegative(state.forceType) ? -static_cast<long long>(state.exp) : state.exp;
}

}  // namespace

GrowthEffect DescribeGrowth(const GrowthState& before, const GrowthState& after) {
    GrowthEffect effect;
    effect.levelChange = after.level - before.level;
    effect.forceChanged = after.forceType != before.forceType;
    const auto score = [](const GrowthState& s) { return std::make_tuple(s.level, std::llabs(s.exp)); };
    if (score(after) > score(before))
        effect.verdict = GrowthVerdict::Helps;
    else if (score(after) < score(before))
        effect.verdict = GrowthVerdict::Hurts;
    const long long moved = std::llabs(Position(after) - Position(before));
    if (effect.verdict == GrowthVerdict::Helps)
        effect.expChange = static_cast<int>(moved);
    else if (effect.verdict == GrowthVerdict::Hurts)
        effect.expChange = -static_cast<int>(moved);
    return effect;
}

std::string SignedNumber(int value) {
    if (value > 0)
        return "+" + std::to_string(value);
    if (value < 0)
        return "\u2212" + std::to_string(-static_cast<long long>(value));
    return "\u00b10";
}

}  // namespace forcerun

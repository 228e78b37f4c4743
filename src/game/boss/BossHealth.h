#pragma once
// What is left of the boss as the character's kicks land. The outcome is fixed at the goal, and
// the bar tells it: a character at the needed level or above empties the bar with its kicks;
// a weaker one takes off only its share (its level over the needed one), so what is left shows
// how far short it fell.

#include <algorithm>

namespace forcerun::BossHealth {

/// The boss's health from 1 (untouched) to 0 after `hits` of `kicksPerFight` kicks of a
/// character of `level` against a goal that needs `neededLevel`.
inline float AfterHits(int hits, int level, int neededLevel, int kicksPerFight) {
    if (neededLevel <= 0 || kicksPerFight <= 0)
        return hits > 0 ? 0.0f : 1.0f;  // no level to measure against: every hit counts in full
    const float strength = std::clamp(static_cast<float>(level) / static_cast<float>(neededLevel), 0.0f, 1.0f);
    const float taken = strength * static_cast<float>(std::max(hits, 0)) / static_cast<float>(kicksPerFight);
    return std::clamp(1.0f - taken, 0.0f, 1.0f);
}

}  // namespace forcerun::BossHealth

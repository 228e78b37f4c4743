/*
 * Keeps a clamped experience total and the level figures derived from it through a table of
 * ascending thresholds. Earned amounts go through the base class's setter, and the change handler
 * recomputes all the figures together, so they match the current total.
 */
#include "game/player/ExperiencePoint.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace forcerun {

namespace {

bool IsIndex(int index, std::span<const int> req) {
    return index >= 0 && static_cast<std::size_t>(index) < req.size();
}

int Count(std::span<const int> req) {
    return static_cast<int>(req.size());
}

}  // namespace

// Only the address of the table is kept, so the vector must outlive this object. The figures are
// computed here because a base constructor cannot reach this class's override.
ExperiencePoint::ExperiencePoint(int initExp, const std::vector<int>& sortedRequireExps, int minExp,
                                 int maxExp)
    : ReactiveClampedIntValue(initExp, minExp, maxExp), m_SortedRequiredExps(&sortedRequireExps) {
    CalcDerivedValues();
}

void ExperiencePoint::EarnExp(int exp) {
    // Summed wide and saturated, so an outsize amount lands on a bound instead of wrapping.
    const std::int64_t sum = static_cast<std::int64_t>(CurrValue()) + exp;
    const std::int64_t saturated =
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    SetValue(static_cast<int>(saturated), true);
}

void ExperiencePoint::OnChangedValue(int currValue, int prevValue) {
    const int oldLevel = m_Level;
    CalcDerivedValues();
    // The figures are refreshed before this call, so whatever it triggers already reads the new
    // level.
    ReactiveClampedIntValue::OnChangedValue(currValue, prevValue);
    if (m_Level != oldLevel)
        OnLevelUpAction.Invoke(m_Level);
}

void ExperiencePoint::CalcDerivedValues() {
    const std::span<const int> req = *m_SortedRequiredExps;
    const int value = CurrValue();
    m_Level = CalcLevel(value, req);
    m_NextLevelRemainingRate = CalcNextRamainingRate(value, m_Level, req);
    m_CurrLevelRequiredExp = CalcCurrLevelRequiredExp(m_Level, req);
    // Looking up the neighbouring levels gives total thresholds, not remaining amounts, and 0
    // outside the table.
    m_NextLevelRequiredExp = CalcCurrLevelRequiredExp(m_Level + 1, req);
    m_PrevLevelRequiredExp = CalcCurrLevelRequiredExp(m_Level - 1, req);
    m_CalcedNextLevelRequiredExp = CalcNextLevelRequiredExp(value, m_Level, req);
    m_CalcedPrevLevelRequiredExp = CalcPrevLevelRequiredExp(value, m_Level, req);
}

// Scans from the top for the highest threshold reached: with {0, 10, 30}, 15 stops at index 1 and
// gives level 2.
int ExperiencePoint::CalcLevel(int exp, std::span<const int> req) {
    for (int i = Count(req) - 1; i >= 0; --i) {
        if (exp >= req[static_cast<std::size_t>(i)])
            return i + 1;
    }
    return Count(req);
}

float ExperiencePoint::CalcNextRamainingRate(int currExp, int currLevel, std::span<const int> req) {
    if (currLevel >= Count(req) || !IsIndex(currLevel, req))
        return 1.0f;
    // The share of the current level already covered: with {0, 10, 30}, 15 at level 2 gives (15 -
    // 10) / (30 - 10) = 0.25.
    const int next = req[static_cast<std::size_t>(currLevel)];
    const int prev = IsIndex(currLevel - 1, req) ? req[static_cast<std::size_t>(currLevel - 1)] : 0;
    return static_cast<float>(currExp - prev) / static_cast<float>(next - prev);
}

int ExperiencePoint::CalcNextLevelRequiredExp(int currExp, int currLevel, std::span<const int> req) {
    if (currLevel >= Count(req) || !IsIndex(currLevel, req))
        return 0;
    return req[static_cast<std::size_t>(currLevel)] - currExp;
}

int ExperiencePoint::CalcCurrLevelRequiredExp(int currLevel, std::span<const int> req) {
    return IsIndex(currLevel - 1, req) ? req[static_cast<std::size_t>(currLevel - 1)] : 0;
}

int ExperiencePoint::CalcPrevLevelRequiredExp(int currExp, int currLevel, std::span<const int> req) {
    const int prev = IsIndex(currLevel - 2, req) ? req[static_cast<std::size_t>(currLevel - 2)] : 0;
    return prev - currExp;
}

}  // namespace forcerun

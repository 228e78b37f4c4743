#pragma once
// The character's experience: a clamped integer read against the experience table's
// requirements (entry i is the least experience of level i + 1, ascending). Every reported
// change recomputes the level and the distances to the neighbouring levels, and a change of
// level is raised on OnLevelUpAction, up or down.

#include "engine/core/Event.h"
#include "foundation/ReactiveValue.h"

#include <span>
#include <vector>

namespace forcerun {

class ExperiencePoint : public ReactiveClampedIntValue {
public:
    /// Starts at `initExp` clamped to [minExp, maxExp], reporting nothing. The requirement list
    /// is the table's own, not a copy: it must outlive this object (the table is loaded once
    /// and lives for the whole run).
    ExperiencePoint(int initExp, const std::vector<int>& sortedRequireExps, int minExp, int maxExp);
    ExperiencePoint(int, std::vector<int>&&, int, int) = delete;

    /// Adds `exp` (negative: a loss) within the bounds, reporting the change. A change the bounds
    /// cancel reports nothing and leaves PrevValue as it was.
    void EarnExp(int exp);

    /// Raised with the new level whenever the level changes.
    engine::Event<int> OnLevelUpAction;

    /// 1-based.
    int Level() const { return m_Level; }
    /// From the current level's requirement (0) to the next one's (1).
    float NextLevelRemainingRate() const { return m_NextLevelRemainingRate; }
    int CurrLevelRequiredExp() const { return m_CurrLevelRequiredExp; }
    int NextLevelRequiredExp() const { return m_NextLevelRequiredExp; }
    int PrevLevelRequiredExp() const { return m_PrevLevelRequiredExp; }
    /// Experience still missing to the next level.
    int CalcedNextLevelRequiredExp() const { return m_CalcedNextLevelRequiredExp; }
    /// The change that brings the experience down to the previous level's requirement (≤ 0 when
    /// the table is ascending).
    int CalcedPrevLevelRequiredExp() const { return m_CalcedPrevLevelRequiredExp; }
    std::span<const int> SortedRequiredExps() const { return *m_SortedRequiredExps; }
    /// The shared list itself, for a copy that must share it too.
    const std::vector<int>& SharedRequiredExps() const { return *m_SortedRequiredExps; }

    // The calculations over a requirement list `req` of length n.
    /// The highest level whose requirement `exp` meets; n (the top) when it meets none.
    static int CalcLevel(int exp, std::span<const int> req);
    /// 1 at the top level; otherwise the share of the way from the current level's requirement
    /// (0 where there is none) to the next one's.
    static float CalcNextRamainingRate(int currExp, int currLevel, std::span<const int> req);
    /// The next level's requirement minus `currExp`; 0 at the top.
    static int CalcNextLevelRequiredExp(int currExp, int currLevel, std::span<const int> req);
    /// The requirement of `currLevel`; 0 outside the table.
    static int CalcCurrLevelRequiredExp(int currLevel, std::span<const int> req);
    /// The previous level's requirement (0 outside the table) minus `currExp`.
    static int CalcPrevLevelRequiredExp(int currExp, int currLevel, std::span<const int> req);

protected:
    void OnChangedValue(int currValue, int prevValue) override;

private:
    void CalcDerivedValues();

    const std::vector<int>* m_SortedRequiredExps;
    int m_Level = 1;
    float m_NextLevelRemainingRate = 0.0f;
    int m_CurrLevelRequiredExp = 0;
    int m_NextLevelRequiredExp = 0;
    int m_PrevLevelRequiredExp = 0;
    int m_CalcedNextLevelRequiredExp = 0;
    int m_CalcedPrevLevelRequiredExp = 0;
};

}  // namespace forcerun

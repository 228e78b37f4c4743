#pragma once
// What the built-in player's round says of each stage it played, one line a stage:
// "stage 1: won, Fire level 5, 29.1 s, 3 gates, 14 items". The figures are the game's own,
// counted from the runner's events while the stage plays, never the plan's promises: a line
// that disagrees with the solver is news.

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/GameDefine.h"

#include <optional>
#include <string>

namespace forcerun {

class ForceExperiencePoint;
class Player;
struct GrowthState;
enum class GrowthCause;

/// One finished stage.
struct StageSummary {
    int stageId = 0;
    bool won = false;
    GameDefine::ForceType forceType = GameDefine::ForceType::Nomal;
    int level = 1;
    /// Seconds of running, from setting off to the goal (game time, so the time scale counts).
    float runSeconds = 0.0f;
    /// Gates whose force was applied, and items picked up.
    int gates = 0;
    int items = 0;
};

/// "stage 1: won, Fire level 5, 29.1 s, 3 gates, 14 items"
std::string FormatStageSummary(const StageSummary& summary);

/// Counts one stage at a time for one runner; Begin again for the next stage.
class StageReport {
public:
    StageReport() = default;
    StageReport(const StageReport&) = delete;
    StageReport& operator=(const StageReport&) = delete;
    ~StageReport() { Stop(); }

    /// Starts counting `player`'s stage from nothing.
    void Begin(int stageId, Player& player);
    /// Forgets the stage being counted.
    void Stop();
    bool IsCounting() const { return m_Player.Get() != nullptr; }

    /// Once a frame, with the frame's delta: the clock runs while the runner does, up to the goal.
    /// Returns the stage's summary once, on the frame its fight has an outcome.
    std::optional<StageSummary> Update(float deltaTime);

private:
    void OnPassGate() { ++m_Summary.gates; }
    void OnGrown(GrowthCause cause, const GrowthState& before, const GrowthState& after);

    engine::Ref<Player> m_Player;
    engine::Ref<ForceExperiencePoint> m_Exp;
    StageSummary m_Summary;
    bool m_IsReported = false;
};

}  // namespace forcerun

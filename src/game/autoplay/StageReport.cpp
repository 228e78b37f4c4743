#include "game/autoplay/StageReport.h"

#include "engine/core/Reflection.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/player/Player.h"
#include "game/player/PlayerMover.h"

#include <fmt/format.h>

namespace forcerun {

namespace {

std::string Counted(int count, std::string_view one, std::string_view many) {
    return fmt::format("{} {}", count, count == 1 ? one : many);
}

}  // namespace

std::string FormatStageSummary(const StageSummary& summary) {
    const std::string_view force = engine::EnumToName(summary.forceType);
    return fmt::format("stage {}: {}, {} level {}, {:.1f} s, {}, {}", summary.stageId, summary.won ? "won" : "lost",
                       force.empty() ? std::string_view("?") : force, summary.level, summary.runSeconds,
                       Counted(summary.gates, "gate", "gates"), Counted(summary.items, "item", "items"));
}

void StageReport::Begin(int stageId, Player& player) {
    Stop();
    m_Summary = StageSummary{};
    m_Summary.stageId = stageId;
    m_IsReported = false;
    m_Player.Reset(&player);
    player.OnPassGateAction.Add(this, &StageReport::OnPassGate);
    if (ForceExperiencePoint* exp = player.Exp()) {
        m_Exp.Reset(exp);
        exp->OnGrownAction.Add(this, &StageReport::OnGrown);
    }
}

void StageReport::Stop() {
    // The runner may have gone with its scene already: then so have its events.
    if (Player* player = m_Player.Get())
        player->OnPassGateAction.Remove(this, &StageReport::OnPassGate);
    if (ForceExperiencePoint* exp = m_Exp.Get())
        exp->OnGrownAction.Remove(this, &StageReport::OnGrown);
    m_Player.Reset(nullptr);
    m_Exp.Reset(nullptr);
}

void StageReport::OnGrown(GrowthCause cause, const GrowthState& /*before*/, const GrowthState& /*after*/) {
    if (cause == GrowthCause::Item)
        ++m_Summary.items;
}

std::optional<StageSummary> StageReport::Update(float deltaTime) {
    const Player* player = m_Player.Get();
    if (player == nullptr || m_IsReported)
        return std::nullopt;
    const PlayerMover* mover = player->Mover();
    if (!player->IsGoal() && mover != nullptr && mover->CurrSpeed() > 0.0f)
        m_Summary.runSeconds += deltaTime;
    if (!player->IsWin() && !player->IsLose())
        return std::nullopt;
    m_IsReported = true;
    m_Summary.won = player->IsWin();
    if (const ForceExperiencePoint* exp = m_Exp.Get()) {
        m_Summary.forceType = exp->ForceType();
        m_Summary.level = exp->Level();
    }
    return m_Summary;
}

}  // namespace forcerun

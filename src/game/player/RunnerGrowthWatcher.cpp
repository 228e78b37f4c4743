#include "game/player/RunnerGrowthWatcher.h"

#include "engine/ui/text/Language.h"
#include "game/player/Player.h"

namespace forcerun {

void RunnerGrowthWatcher::Watch(ForceExperiencePoint* runner) {
    Unsubscribe();
    m_Runner.Reset(runner);
    if (IsActiveAndEnabled())
        Subscribe();
}

void RunnerGrowthWatcher::OnEnable() {
    Subscribe();
}

void RunnerGrowthWatcher::Subscribe() {
    if (m_IsWatching)
        return;
    if (!m_Runner)
        if (Player* player = Player::FindInstance())
            m_Runner.Reset(player->Exp());
    ForceExperiencePoint* runner = m_Runner.Get();
    if (runner == nullptr)
        return;
    runner->OnGrownAction.Add(this, &RunnerGrowthWatcher::OnGrown);
    engine::Language::OnChanged().Add(this, &RunnerGrowthWatcher::OnLanguageChanged);
    m_IsWatching = true;
    Redraw(*runner);
}

void RunnerGrowthWatcher::OnDisable() {
    Unsubscribe();
}

void RunnerGrowthWatcher::OnDestroy() {
    Unsubscribe();
}

void RunnerGrowthWatcher::Unsubscribe() {
    if (!m_IsWatching)
        return;
    if (ForceExperiencePoint* runner = m_Runner.Get())
        runner->OnGrownAction.Remove(this, &RunnerGrowthWatcher::OnGrown);
    engine::Language::OnChanged().Remove(this, &RunnerGrowthWatcher::OnLanguageChanged);
    m_IsWatching = false;
}

void RunnerGrowthWatcher::OnGrown(GrowthCause, const GrowthState&, const GrowthState&) {
    if (ForceExperiencePoint* runner = m_Runner.Get())
        Redraw(*runner);
}

void RunnerGrowthWatcher::OnLanguageChanged() {
    if (ForceExperiencePoint* runner = m_Runner.Get())
        Redraw(*runner);
}

}  // namespace forcerun

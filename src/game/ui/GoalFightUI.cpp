#include "game/ui/GoalFightUI.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/text/Language.h"
#include "game/boss/BossHealth.h"
#include "game/player/Player.h"
#include "game/player/PlayerGoalProduction.h"

#include <algorithm>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(GoalFightUI)

void GoalFightUI::VisitFields(engine::FieldVisitor& v) {
    engine::Component::VisitFields(v);
    v("m_Param", m_Param);
    v("m_CanvasGroup", m_CanvasGroup);
    v("m_RunnerLevelText", m_RunnerLevelText);
    v("m_VersusText", m_VersusText);
    v("m_BossLevelText", m_BossLevelText);
    v("m_NeededText", m_NeededText);
    v("m_HealthBar", m_HealthBar);
    v("m_HealthGauge", m_HealthGauge);
}

void GoalFightUI::OnCreate() {
    if (!m_CanvasGroup)
        m_CanvasGroup.Reset(GetComponent<engine::CanvasGroup>());
}

const GoalFightUIParam& GoalFightUI::Param() const {
    static const GoalFightUIParam defaults;
    return m_Param ? *m_Param : defaults;
}

void GoalFightUI::Init() {
    Dispose();  // a second Init listens once
    const GoalFightUIParam& param = Param();
    if (engine::RectTransform* bar = m_HealthBar.Get())
        bar->SetSizeDelta(param.BarSize());
    if (GaugeUI* gauge = m_HealthGauge.Get()) {
        gauge->SetAmount(param.DrainSpeed());
        if (engine::Image* fill = gauge->GetImage())
            fill->SetColor(param.BarColor());
        gauge->Init(1.0f);
    }
    if (engine::Text* text = m_VersusText.Get())
        text->SetTextKey("fight.vs");
    if (engine::Text* text = m_BossLevelText.Get())
        text->SetColor(param.BossColor());
    Hide();
    m_Hits = 0;
    Player* player = Player::FindInstance();
    if (player == nullptr) {
        engine::Log::Warning("GoalFightUI '{}': no character to follow; the fight shows no levels",
                             GetSceneObject().Path());
        return;
    }
    player->OnGoalAction.Add(this, &GoalFightUI::OnGoal);
    player->OnFightHitAction.Add(this, &GoalFightUI::OnRunnerHit);
    m_Player.Reset(player);
}

void GoalFightUI::Dispose() {
    if (Player* player = m_Player.Get()) {
        player->OnGoalAction.Remove(this, &GoalFightUI::OnGoal);
        player->OnFightHitAction.Remove(this, &GoalFightUI::OnRunnerHit);
    }
    m_Player.Reset();
}

void GoalFightUI::Hide() {
    m_IsShown = false;
    if (engine::CanvasGroup* group = m_CanvasGroup.Get())
        group->SetAlpha(0.0f);
}

void GoalFightUI::OnGoal() {
    const Player* player = m_Player.Get();
    if (player == nullptr)
        return;
    m_RunnerLevel = player->GoalLevel();
    m_NeededLevel = Player::kWinLevel;
    m_Hits = 0;
    const GoalFightUIParam& param = Param();
    if (engine::Text* text = m_RunnerLevelText.Get()) {
        text->SetText(engine::Language::Format("status.level", m_RunnerLevel));
        text->SetColor(m_RunnerLevel >= m_NeededLevel ? param.EnoughColor() : param.ShortColor());
    }
    if (engine::Text* text = m_BossLevelText.Get())
        text->SetText(engine::Language::Format("status.level", m_NeededLevel));
    if (engine::Text* text = m_NeededText.Get())
        text->SetText(engine::Language::Format("fight.needed", m_NeededLevel));
    if (GaugeUI* gauge = m_HealthGauge.Get())
        gauge->Init(1.0f);
    m_IsShown = true;
    m_ElapsedTime = 0.0f;
    ManagedUpdate();  // shown from the goal's own frame, not one later
}

void GoalFightUI::OnRunnerHit(engine::Vec3 /*position*/) {
    ++m_Hits;
    if (GaugeUI* gauge = m_HealthGauge.Get())
        gauge->SetValue(Health());
}

float GoalFightUI::Health() const {
    return BossHealth::AfterHits(m_Hits, m_RunnerLevel, m_NeededLevel, PlayerGoalProduction::kKicksPerFight);
}

void GoalFightUI::ManagedUpdate() {
    if (!m_IsShown)
        return;
    m_ElapsedTime += engine::Time::DeltaTime();
    const float duration = Param().FadeDuration();
    if (engine::CanvasGroup* group = m_CanvasGroup.Get())
        group->SetAlpha(duration > 0.0f ? std::clamp(m_ElapsedTime / duration, 0.0f, 1.0f) : 1.0f);
    if (GaugeUI* gauge = m_HealthGauge.Get())
        gauge->ManagedUpdate();
}

}  // namespace forcerun

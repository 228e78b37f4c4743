#pragma once
// The goal fight's panel: from the moment the character reaches the goal, its level and the
// level the goal needs stand face to face ("Lv 5 VS Lv 4"), and the boss's health bar drains
// with each kick the character lands (BossHealth), emptied by a winner, left part full by a
// character that fell short. It listens to the character's own goal and blow events, so the
// fight itself knows nothing of it; the main flow updates it during play and hides it when the
// result takes the screen.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "game/ui/GaugeUI.h"
#include "game/ui/GoalFightUIParam.h"

#include <memory>

namespace forcerun {

class Player;

class GoalFightUI : public engine::Component {
public:
    /// Hidden, listening to the scene's character. After the player's Init.
    void Init();
    /// The panel's fade-in and the bar's drain.
    void ManagedUpdate();
    /// Gone at once: the result screen tells the rest.
    void Hide();
    /// Stops listening to the character.
    void Dispose();

    /// The character reached the goal: the two levels and a full bar.
    void OnGoal();
    /// One of the character's kicks landed.
    void OnRunnerHit(engine::Vec3 position);

    bool IsShown() const { return m_IsShown; }
    int Hits() const { return m_Hits; }
    int RunnerLevel() const { return m_RunnerLevel; }
    int NeededLevel() const { return m_NeededLevel; }
    /// The health the bar drains towards, 1 to 0.
    float Health() const;
    engine::CanvasGroup* CanvasGroup() const { return m_CanvasGroup.Get(); }
    engine::Text* RunnerLevelText() const { return m_RunnerLevelText.Get(); }
    engine::Text* BossLevelText() const { return m_BossLevelText.Get(); }
    engine::Text* NeededText() const { return m_NeededText.Get(); }
    GaugeUI* HealthGauge() const { return m_HealthGauge.Get(); }

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnCreate() override;
    void OnDestroy() override { Dispose(); }

private:
    const GoalFightUIParam& Param() const;

    std::shared_ptr<GoalFightUIParam> m_Param;
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
    engine::Ref<engine::Text> m_RunnerLevelText;
    engine::Ref<engine::Text> m_VersusText;
    engine::Ref<engine::Text> m_BossLevelText;
    engine::Ref<engine::Text> m_NeededText;
    engine::Ref<engine::RectTransform> m_HealthBar;
    engine::Ref<GaugeUI> m_HealthGauge;

    engine::Ref<Player> m_Player;
    bool m_IsShown = false;
    float m_ElapsedTime = 0.0f;
    int m_Hits = 0;
    int m_RunnerLevel = 0;
    int m_NeededLevel = 0;
};

}  // namespace forcerun

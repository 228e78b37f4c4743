// The shipped fight panel over a real fight: hidden through the run, it puts the character's level
// and the level the goal needs face to face from the goal on, and the boss's bar drains with each
// of the character's kicks, to empty for a winner and only its share for a weaker character.

#include "../player/PlayerFightSupport.h"

#include "engine/ui/text/Language.h"
#include "engine/ui/text/Text.h"
#include "game/ui/GaugeUI.h"
#include "game/ui/GoalFightUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace forcerun::test {
namespace {

using ForceType = GameDefine::ForceType;

struct PanelCase {
    const char* name;
    int gates;  // Fire doorways before the goal
    int level;
    const char* colourOf;  // which colour the character's level shows in
    float healthLeft;
};

class GoalFightPanel : public FightWorld, public ::testing::WithParamInterface<PanelCase> {
protected:
    void SetUp() override {
        engine::Language::Set("en");
        SetUpStage();
        m_Panel = Make("ui/MainGameUI").GetComponentInChildren<GoalFightUI>(true);
        ASSERT_NE(m_Panel, nullptr);
        m_Panel->Init();
    }
    void TearDown() override { engine::Language::Set(engine::Language::kDefault); }

    /// A frame of play, with the panel's update as the main flow makes it.
    void PlayFrame() {
        Frame();
        m_Panel->ManagedUpdate();
    }

    GoalFightUI* m_Panel = nullptr;
};

TEST_P(GoalFightPanel, ItShowsBothLevelsAtTheGoalAndTheBarDrainsWithEachKickLanded) {
    const PanelCase c = GetParam();
    Evolve(ForceType::Fire, c.gates);
    ASSERT_EQ(m_Player->Exp()->Level(), c.level);
    while (!m_Player->IsGoal() && m_Frame < 600) {
        ASSERT_FLOAT_EQ(m_Panel->CanvasGroup()->Alpha(), 0.0f) << "nothing of the fight during the run";
        PlayFrame();
    }
    ASSERT_TRUE(m_Player->IsGoal());
    EXPECT_TRUE(m_Panel->IsShown());
    EXPECT_EQ(m_Panel->RunnerLevelText()->GetText(), "Lv " + std::to_string(c.level));
    EXPECT_EQ(m_Panel->BossLevelText()->GetText(), "Lv 4");
    EXPECT_EQ(m_Panel->NeededText()->GetText(), "Lv 4 to win");
    const GoalFightUIParam defaults;
    const engine::Rgba32 colour = std::string(c.colourOf) == "enough" ? defaults.EnoughColor() : defaults.ShortColor();
    EXPECT_EQ(m_Panel->RunnerLevelText()->Color(), colour);

    GaugeUI& bar = *m_Panel->HealthGauge();
    EXPECT_FLOAT_EQ(bar.GaugeValue(), 1.0f);
    std::vector<float> afterEachHit;
    int hits = 0;
    float shown = 1.0f;
    while (!(m_Player->IsWin() || m_Player->IsLose()) && m_Frame < 1200) {
        PlayFrame();
        EXPECT_LE(bar.GaugeValue(), shown) << "the bar only ever drains";
        shown = bar.GaugeValue();
        if (m_Panel->Hits() != hits) {
            hits = m_Panel->Hits();
            afterEachHit.push_back(m_Panel->Health());
        }
    }
    EXPECT_FLOAT_EQ(m_Panel->CanvasGroup()->Alpha(), 1.0f);
    ASSERT_EQ(afterEachHit.size(), 2u) << "one drain per kick of the character";
    EXPECT_NEAR(afterEachHit[0], 1.0f - (1.0f - c.healthLeft) / 2.0f, 1e-5f) << "half the fight's damage";
    EXPECT_NEAR(afterEachHit[1], c.healthLeft, 1e-5f);
    EXPECT_NEAR(bar.GaugeValue(), c.healthLeft, 1e-5f) << "drained by the time the fight ends";

    m_Panel->Hide();
    EXPECT_FLOAT_EQ(m_Panel->CanvasGroup()->Alpha(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, GoalFightPanel,
                         ::testing::Values(PanelCase{"Level4Wins", 3, 4, "enough", 0.0f},
                                           PanelCase{"Level3FallsAQuarterShort", 2, 3, "short", 0.25f},
                                           PanelCase{"Level1", 0, 1, "short", 0.75f}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace forcerun::test

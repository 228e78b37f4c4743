// The in-play screen tells the player what happened, on the shipped screens: a pickup pops its
// experience change, a level up, a level down and a change of force each show their own banner,
// and the top bar counts the stages won and fills towards the goal.

#include "FlowTestSupport.h"

#include "engine/ui/text/Language.h"
#include "game/gimmicks/GrowthLabelParam.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/player/Player.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/MainGameUI.h"

namespace forcerun::test {
namespace {

using F = GameDefine::ForceType;
using Banner = GrowthFeedback::BannerType;

class InPlayFeedback : public FlowWorld {
protected:
    void StartPlaying() {
        BootToReady();
        TapStart();
        ASSERT_TRUE(StepUntil([&] { return State() == FlowState::Play; }, 600));
        auto* ui = engine::FindFirstObjectOfType<MainGameUI>();
        ASSERT_NE(ui, nullptr);
        m_GamePlay = ui->GetGamePlayUI();
        ASSERT_NE(m_GamePlay, nullptr);
        ASSERT_NE(m_GamePlay->Feedback(), nullptr);
        ASSERT_NE(m_GamePlay->Progress(), nullptr);
        m_Runner = Player::Instance()->Exp();
        ASSERT_NE(m_Runner, nullptr);
    }
    std::vector<std::string> Popups() const {
        std::vector<std::string> texts;
        for (const engine::Text* text : m_GamePlay->Feedback()->LivePopups())
            texts.push_back(text->GetText());
        return texts;
    }

    GamePlayUI* m_GamePlay = nullptr;
    ForceExperiencePoint* m_Runner = nullptr;
};

TEST_F(InPlayFeedback, PickupsPopTheirChangeAndLevelsAndForcesShowTheirBanners) {
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    GrowthFeedback& feedback = *m_GamePlay->Feedback();
    const auto colors = engine::Assets::Load<GrowthLabelParam>("params/GrowthLabelParam");

    m_Runner->Grow(F::Fire, 2);  // neutral 0 to 2: closer to Fire, still level 1
    EXPECT_EQ(Popups(), (std::vector<std::string>{"+2"}));
    EXPECT_EQ(feedback.LivePopups()[0]->Color().a, 255);
    EXPECT_EQ(feedback.LivePopups()[0]->Color().r, colors->ColorOf(GrowthVerdict::Helps).r);
    EXPECT_EQ(feedback.ShownBanner(), Banner::None);

    m_Runner->Grow(F::Fire, 2);  // out of the band: Fire, level 2
    EXPECT_EQ(Popups(), (std::vector<std::string>{"+2", "+2"})) << "oldest first";
    EXPECT_EQ(feedback.ShownBanner(), Banner::LevelUp);

    m_Runner->Evolution(F::Dark);  // a rival gate at level 2 swaps the force, not the level
    EXPECT_EQ(feedback.ShownBanner(), Banner::ForceChange);
    EXPECT_EQ(Popups().size(), 2u) << "gates pop no number: their label said it";

    m_Runner->Evolution(F::Dark);  // level 3
    m_Runner->Evolution(F::Fire);  // a rival gate at level 3: a level down
    EXPECT_EQ(feedback.ShownBanner(), Banner::LevelDown);

    m_Runner->Grow(F::Fire, 2);  // a Fire item takes experience from a Dark runner
    EXPECT_EQ(Popups().back(), "\u22122");

    // Everything goes by itself (the runner, unsteered, meets no item of the stage meanwhile).
    App().Step(90);
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(feedback.ShownBanner(), Banner::None);
}

TEST_F(InPlayFeedback, TheTopBarCountsTheStagesWonAndFillsTowardsTheGoal) {
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    const StageProgressUI& bar = *m_GamePlay->Progress();
    EXPECT_EQ(bar.StageNumber(), 1);
    EXPECT_GT(bar.GoalDistance(), 100.0f) << "the run to the goal piece";
    const float early = bar.Progress();
    App().Step(300);
    EXPECT_GT(bar.Progress(), early);
    EXPECT_LT(bar.Progress(), 1.0f);

    PlayToOutcome(true);
    NextToReload();
    TapStart();
    ASSERT_TRUE(StepUntil([&] { return State() == FlowState::Play; }, 600));
    auto* ui = engine::FindFirstObjectOfType<MainGameUI>();
    const StageProgressUI& next = *ui->GetGamePlayUI()->Progress();
    EXPECT_EQ(next.StageNumber(), 2) << "one stage won";
    EXPECT_EQ(Flow()->StageId(), 2);
}

}  // namespace
}  // namespace forcerun::test

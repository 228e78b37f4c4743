// What the flow does with what it should not meet: a scene without one of its subsystems, the
// window closed in the middle of the goal fight, the application sent to the background in
// the middle of a fade. The game goes on where it can, says once what is missing, and never
// writes the save on the way.

#include "FlowTestSupport.h"

#include "app/AppInitializer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/player/Player.h"
#include "game/ui/MainGameUI.h"
#include "game/ui/ReadyUI.h"
#include "game/ui/ResultUI.h"
#include "services/FadeManager.h"

#include <gmock/gmock.h>

namespace forcerun::test {
namespace {

using engine::LogLevel;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

struct MissingCase {
    const char* name;
    const char* object;  // the root object taken out of the main game scene
    const char* error;   // part of the one error line that names the loss
    bool playable;       // a stage still ends and the next one loads
};

class MissingSubsystemTest : public FlowWorld, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingSubsystemTest, TheFlowGoesOnWhereItCanAndSaysWhatIsMissingOnce) {
    const MissingCase& c = GetParam();
    AssetsCopy assets;
    assets.RemoveFromMainGame(c.object);
    engine::LogCapture log;
    Start({}, assets.Root());
    ASSERT_FALSE(HasFatalFailure());

    // Plays as a player would: taps the start and next buttons when there are any, keeps the
    // runner strong enough to win.
    for (int frame = 0; frame < 4000 && CountMainGameLoads(log) < 2; ++frame) {
        auto* ui = engine::FindFirstObjectOfType<MainGameUI>();
        if (State() == FlowState::Ready && ui != nullptr && ui->GetReadyUI()->IsWaitingForTap() &&
            !FadeManager::Instance()->IsFading())
            Tap(ui->GetReadyUI()->StartButton());
        else if (State() == FlowState::Result && ui != nullptr && ui->GetResultUI()->IsDisplayedButton())
            Tap(ui->GetResultUI()->NextButton());
        else
            App().Step();
    }
    App().Step();  // the new load's first frame sets it up
    EXPECT_EQ(CountMainGameLoads(log) >= 2, c.playable) << "state " << static_cast<int>(State());
    const auto errors = log.Texts(LogLevel::Error);
    int naming = 0;
    for (const auto& line : errors)
        naming += line.find(c.error) != std::string::npos ? 1 : 0;
    EXPECT_EQ(naming, c.playable ? 2 : 1) << "once per load: " << ::testing::PrintToString(errors);
    EXPECT_FALSE(ReadSave().has_value() && !c.playable) << "an unplayable stage writes nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, MissingSubsystemTest,
    ::testing::Values(MissingCase{"NoBoss", "Boss", "the scene has no Boss", true},
                      MissingCase{"NoUI", "MainGame UI", "the scene has no MainGameUI", true},
                      MissingCase{"NoPlayer", "Player", "the scene has no Player", false},
                      MissingCase{"NoStage", "Stage", "the scene has no StageManager", false}),
    [](const auto& test) { return std::string(test.param.name); });

class FlowInterruptionTest : public FlowWorld {};

TEST_F(FlowInterruptionTest, ClosingTheWindowMidFightKeepsTheSaveAndTheNextRunReplaysTheStage) {
    constexpr const char* kSave = R"({"stage_id":2,"stage_clear_count":1,"once":false,"isFirstClear":false})";
    WriteSave(kSave);
    engine::LogCapture log;
    BootToReady();
    ASSERT_FALSE(HasFatalFailure());
    TapStart();
    auto* player = Player::Instance();
    ASSERT_TRUE(StepUntil([player] { return player->IsGoal(); }, 6000)) << "the runner reaches the goal";
    App().Step(10);
    ASSERT_EQ(State(), FlowState::Play) << "the fight is still on";

    m_App.reset();  // the window closes: the scene is released in the middle of the fight
    EXPECT_EQ(ReadSave().value_or("(none)"), kSave) << "nothing was written";
    EXPECT_THAT(log.Texts(LogLevel::Error), IsEmpty());

    AppInitializer::ResetInstanceForTesting();  // a new process
    BootToReady();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Flow()->StageId(), 2) << "the unfinished stage is played again";
}

TEST_F(FlowInterruptionTest, ABackgroundedGameFinishesItsFadesWhenItComesBack) {
    BootToReady();
    ASSERT_FALSE(HasFatalFailure());
    FadeManager* fade = FadeManager::Instance();
    ASSERT_TRUE(fade->IsFading()) << "the fade-in runs";
    const float fadeIn = fade->Progress();
    App().SetPaused(true);
    App().Step(30);
    EXPECT_FLOAT_EQ(fade->Progress(), fadeIn) << "nothing moves in the background";
    App().SetPaused(false);
    ASSERT_TRUE(StepUntil([fade] { return !fade->IsFading(); }, 30));
    EXPECT_FLOAT_EQ(fade->Progress(), 0.0f);

    PlayToOutcome(false);
    ASSERT_FALSE(HasFatalFailure());
    TapNext();
    ASSERT_TRUE(StepUntil([this] { return State() == FlowState::FadeOut; }, 10));
    App().SetPaused(true);
    App().Step(30);
    EXPECT_EQ(State(), FlowState::FadeOut);
    EXPECT_FALSE(App().GetWorld().IsSceneLoadPending());
    App().SetPaused(false);
    ASSERT_TRUE(StepUntil([this] { return State() == FlowState::Ready; }, 30))
        << "the fade ends and the stage reloads";
    EXPECT_FALSE(ReadSave().has_value()) << "a lost stage writes nothing";
}

}  // namespace
}  // namespace forcerun::test

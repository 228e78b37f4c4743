// The main game's flow through whole stages, headless and frame by frame, on the shipped
// scenes, templates and tables: the states in order, the save of a won stage, the level-clear
// event, the start straight into the main game, and reloads that leave nothing behind.

#include "FlowTestSupport.h"

#include "app/AppInitializer.h"
#include "data/ExpTable.h"
#include "data/SaveDataManager.h"
#include "data/TimeTable.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/boss/Boss.h"
#include "game/camera/CameraController.h"
#include "game/flow/MainGameScene.h"
#include "game/player/Player.h"
#include "game/stage/StageManager.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/MainGameUI.h"
#include "game/ui/ReadyUI.h"
#include "game/ui/ResultUI.h"
#include "services/AudioManager.h"
#include "services/EffectManager.h"
#include "services/FadeManager.h"

#include <gmock/gmock.h>

#include <map>

namespace forcerun::test {
namespace {

using engine::LogLevel;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Serves both as the save expected after a first win on stage 1 and as the starting save of a
// stage 2 case. Saves are compared as text, so field order and spacing count.
constexpr const char* kStage1Won =
    R"({"stage_id":2,"stage_clear_count":1,"stage_data":[{"stageId":1,"clear_count":1,"high_score":0}],"once":false,"isFirstClear":false})";

class MainGameFlowTest : public FlowWorld {};

TEST_F(MainGameFlowTest, AWholeStageWalksTheStatesInOrderAndReloads) {
    // Capturing starts before the boot, so the first load of the main game is among the two
    // counted at the end.
    engine::LogCapture log;
    BootToReady();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Flow()->StageId(), 1) << "a fresh save plays stage 1";
    EXPECT_TRUE(FadeManager::Instance()->IsFading()) << "Ready's entry fades the screen in";
    auto* ui = engine::FindFirstObjectOfType<MainGameUI>();
    ASSERT_NE(ui, nullptr);
    auto* player = Player::Instance();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(StageManager::Instance()->GetCourseData(), nullptr);
    EXPECT_GT(StageManager::Instance()->GetCourseData()->size(), 1u) << "Init laid the stage";

    // Every state the flow is in at the end of a frame, in order, and where the outcome fell.
    std::vector<FlowState> seen{State()};
    // Adds a state only when it differs from the last one, so Ready, Ready, Play is kept as Ready,
    // Play. A state that begins and ends within one frame never shows, which is how the test tells
    // that Init and Finish pass on in their own frame.
    auto record = [&] {
        if (State() != seen.back())
            seen.push_back(State());
    };
    TapStart();
    // -1 means not seen yet. Each is set once, to the first frame in which its condition holds at
    // the end of the step.
    int outcomeFrame = -1, resultFrame = -1, goalFrame = -1;
    // The level is not steered here, so the stage may end either way. The checks after the loop
    // therefore compare the result screen with the player's own outcome instead of expecting a
    // win.
    for (int frame = 0; frame < 6000 && seen.back() != FlowState::Result; ++frame) {
        App().Step();
        record();
        if (goalFrame < 0 && player->IsGoal()) {
            goalFrame = frame;
            EXPECT_FLOAT_EQ(ui->GetGamePlayUI()->CanvasGroup()->Alpha(), 0.0f) << "the goal hides the status";
        }
        if (outcomeFrame < 0 && (player->IsWin() || player->IsLose()))
            outcomeFrame = frame;
        if (resultFrame < 0 && State() == FlowState::Result)
            resultFrame = frame;
        // goalFrame is set earlier in the same pass, so the frame that enters the goal is held to
        // alpha 0 above and not to alpha 1 here.
        if (State() == FlowState::Play && goalFrame < 0) {
            EXPECT_FLOAT_EQ(ui->GetGamePlayUI()->CanvasGroup()->Alpha(), 1.0f);
        }
    }
    ASSERT_GE(goalFrame, 0);
    EXPECT_EQ(outcomeFrame, resultFrame) << "Finish and Result's entry run in the frame the fight ends";
    EXPECT_EQ(ui->GetResultUI()->IsWin(), player->IsWin()) << "the result screen shows the outcome";
    EXPECT_NE(ui->GetResultUI()->CurrState(), ResultUI::State::None) << "the result screen has started";

    TapNext();
    // The fade-out ends the flow, and the scene loads itself again at the end of that frame:
    // the next frame finds a new scene that has not started yet.
    int fadeOutFrames = 0;
    ASSERT_TRUE(StepUntil(
        [&] {
            fadeOutFrames += State() == FlowState::FadeOut ? 1 : 0;
            // Recorded before the exit check, so the frame without a flow leaves its None in the
            // list.
            record();
            return Flow() == nullptr;
        },
        60))
        << "the fade-out ends the flow";
    // Fifteen frames make a quarter of a second at 60 frames a second. A scene that reloaded
    // without waiting for the cover would give fewer.
    EXPECT_GE(fadeOutFrames, 15) << "the quarter-second fade to a covered screen ran first";
    ASSERT_TRUE(StepUntil(
        [&] {
            record();
            return State() == FlowState::Ready;
        },
        5))
        << "the new load reaches Ready";
    // None marks the gap between the old flow and the new one. Without it the old scene would have
    // been replaced with no frame in between.
    EXPECT_THAT(seen, ElementsAre(FlowState::Ready, FlowState::Play, FlowState::Result, FlowState::FadeOut,
                                  FlowState::None, FlowState::Ready))
        << "Init hands over to Ready and Finish to Result in their own frames";
    EXPECT_EQ(CountMainGameLoads(log), 2) << "booted into, then reloaded";
    EXPECT_THAT(log.Texts(LogLevel::Error), IsEmpty());
}

// The save and the level-clear event after one stage, from the save file the game starts with.
struct SaveCase {
    const char* name;
    // Written to the save path as it stands before the application starts.
    const char* saveBefore;  // nullptr: no file
    bool win;
    // The stage the flow must choose from that save, which differs from the save's own stage_id
    // when that names no playable stage.
    int stagePlayed;
    // With "same" the comparison is against saveBefore, so such a case must have one.
    const char* saveAfter;  // nullptr: no file; "same": the file as it was
    // Counts events, not outbox lines: each event leaves two lines, one from each sender.
    int levelClearEvents;
    const char* errorPart;  // nullptr: no error line
    // Started straight in the main game, the boot's analytics services never start.
    bool withoutAnalytics = false;
};

class MainGameSaveTest : public FlowWorld, public ::testing::WithParamInterface<SaveCase> {};

// Plays a single stage from a given save to a forced outcome, then compares the save file, the
// outbox and the error log with the case. The files are read while the result screen is up and
// before its next button is tapped, so the save has to be written by the time Result is entered.
TEST_P(MainGameSaveTest, OneStageChangesTheSaveOnlyOnAWin) {
    const SaveCase& c = GetParam();
    if (c.saveBefore != nullptr)
        WriteSave(c.saveBefore);
    engine::LogCapture log;
    if (c.withoutAnalytics) {
        // Naming the scene skips the boot scene, so BootToReady cannot be used and the wait for
        // Ready is repeated here.
        Start("MainGame");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(StepUntil([this] { return State() == FlowState::Ready; }, 20));
    } else {
        BootToReady();
    }
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Flow()->StageId(), c.stagePlayed);
    PlayToOutcome(c.win);
    ASSERT_FALSE(HasFatalFailure());
    // PlayToOutcome only steers the level, so the outcome is confirmed before the save is judged
    // by it.
    ASSERT_EQ(Player::Instance()->IsWin(), c.win);

    const auto after = ReadSave();
    if (c.saveAfter == nullptr) {
        EXPECT_FALSE(after.has_value()) << after.value_or("");
    } else if (std::string(c.saveAfter) == "same") {
        EXPECT_EQ(after.value_or("(none)"), c.saveBefore);
    } else {
        EXPECT_EQ(after.value_or("(none)"), c.saveAfter);
    }

    int events = 0;
    // Other events may be in the outbox too, so only those with this text in their name are
    // counted.
    for (const auto& e : OutboxEvents())
        events += e.find("level_achieved") != std::string::npos ? 1 : 0;
    EXPECT_EQ(events, c.levelClearEvents * 2) << "one event through each of the two senders";

    const auto errors = log.Texts(LogLevel::Error);
    if (c.errorPart == nullptr) {
        EXPECT_THAT(errors, IsEmpty());
    } else {
        // Fatal, because the next line reads the first element and an empty list has none.
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_THAT(errors[0], HasSubstr(c.errorPart));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stages, MainGameSaveTest,
    ::testing::Values(
        SaveCase{"FreshWin", nullptr, true, 1, kStage1Won, 0, nullptr},
        SaveCase{"FreshLoss", nullptr, false, 1, nullptr, 0, nullptr},
        SaveCase{
            "Stage2FirstWinSendsTheEvent",
            kStage1Won,
            true, 2,
            R"({"stage_id":3,"stage_clear_count":2,"stage_data":[{"stageId":1,"clear_count":1,"high_score":0},{"stageId":2,"clear_count":1,"high_score":0}],"once":true,"isFirstClear":true})",
            1, nullptr},
        SaveCase{
            "Stage2LaterWinSendsNothing",
            R"({"stage_id":2,"stage_clear_count":3,"stage_data":[{"stageId":1,"clear_count":2,"high_score":0},{"stageId":2,"clear_count":1,"high_score":0}],"once":true,"isFirstClear":true})",
            true, 2,
            R"({"stage_id":3,"stage_clear_count":4,"stage_data":[{"stageId":1,"clear_count":2,"high_score":0},{"stageId":2,"clear_count":2,"high_score":0}],"once":true,"isFirstClear":true})",
            0, nullptr},
        // Analytics that are not ready delay the event to a later win; it is never dropped.
        SaveCase{
            "Stage2FirstWinWithoutAnalyticsKeepsTheEventForLater",
            R"({"stage_id":2,"stage_clear_count":1,"once":false,"isFirstClear":false})", true, 2,
            R"({"stage_id":3,"stage_clear_count":2,"stage_data":[{"stageId":2,"clear_count":1,"high_score":0}],"once":false,"isFirstClear":true})",
            0, nullptr, true},
        SaveCase{
            "ALaterWinSendsTheDelayedEvent",
            R"({"stage_id":1,"stage_clear_count":2,"stage_data":[{"stageId":2,"clear_count":1,"high_score":0}],"once":false,"isFirstClear":true})",
            true, 1,
            R"({"stage_id":2,"stage_clear_count":3,"stage_data":[{"stageId":2,"clear_count":1,"high_score":0},{"stageId":1,"clear_count":1,"high_score":0}],"once":true,"isFirstClear":true})",
            1, nullptr},
        SaveCase{"Stage2Loss", R"({"stage_id":2,"stage_clear_count":1,"once":false,"isFirstClear":false})",
                 false, 2, "same", 0, nullptr},
        SaveCase{"BelowTwoReadsAsStage1", R"({"stage_id":-5})", false, 1, "same", 0, nullptr},
        // A save from a later version: the first stage is played and the file kept until a win.
        SaveCase{"UnknownStageLossKeepsTheFile", R"({"stage_id":70,"stage_clear_count":9,"once":true})", false,
                 1, "same", 0, "the save names stage 70, which the time table lacks"},
        SaveCase{"UnknownStageWinWritesTheNextStage", R"({"stage_id":2147483647})", true, 1, kStage1Won, 0,
                 "the save names stage 2147483647"}),
    [](const auto& test) { return std::string(test.param.name); });

// A win plays the table's next record, by its own id, the first again after the last; a loss
// plays the same stage again. Three stages with ids out of numeric order show which order counts.
TEST_F(MainGameFlowTest, AWinPlaysTheTablesNextStageAndALossTheSameAgain) {
    AssetsCopy assets;
    const nlohmann::json shipped = assets.ReadJson("DataTable/TimeTable.json");
    nlohmann::json table = {{"Elements", nlohmann::json::array()}};
    for (const int id : {7, 4, 1}) {
        nlohmann::json stage = shipped["Elements"].at(table["Elements"].size());
        stage["StageId"] = id;
        table["Elements"].push_back(stage);
    }
    assets.WriteJson("DataTable/TimeTable.json", table);
    // A fresh save plays stage 1, the table's last record here: its win wraps round to the first.
    engine::LogCapture log;
    Start({}, assets.Root());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StepUntil([this] { return State() == FlowState::Ready; }, 20));

    struct Round {
        bool win;
        int played;
        int savedStageId;
        int clearCount;
    };
    const Round rounds[] = {{true, 1, 7, 1}, {true, 7, 4, 2}, {false, 4, 4, 2}, {true, 4, 1, 3}, {true, 1, 7, 4}};
    for (const Round& round : rounds) {
        SCOPED_TRACE(::testing::Message() << "stage " << round.played << (round.win ? " won" : " lost"));
        ASSERT_EQ(Flow()->StageId(), round.played);
        PlayToOutcome(round.win);
        ASSERT_FALSE(HasFatalFailure());
        const nlohmann::json save = nlohmann::json::parse(ReadSave().value_or("{}"));
        EXPECT_EQ(save.value("stage_id", -1), round.savedStageId);
        EXPECT_EQ(save.value("stage_clear_count", -1), round.clearCount);
        NextToReload();
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_THAT(log.Texts(LogLevel::Error), IsEmpty());
}

// Starts without the boot scene and checks that the flow waits in AppInit until the application is
// initialised, then sets up its stage in that same frame.
TEST_F(MainGameFlowTest, StartedInTheMainGameItInitialisesTheApplicationFirst) {
    Start("MainGame");
    ASSERT_FALSE(HasFatalFailure());
    // Holds because SetUp reset the initialiser and Start has not stepped a frame yet. Otherwise
    // the loop below would not run at all.
    ASSERT_FALSE(AppInitializer::Instance().IsInitialized());
    int frames = 0;
    for (; frames < 20 && !AppInitializer::Instance().IsInitialized(); ++frames) {
        App().Step();
        // Asked again after the step, because the frame that completes the initialisation already
        // ends in Ready and must not be held to AppInit.
        if (!AppInitializer::Instance().IsInitialized()) {
            EXPECT_EQ(State(), FlowState::AppInit) << "frame " << frames;
            EXPECT_EQ(Flow()->StageId(), 0) << "no stage is set up before the tables are loaded";
        }
    }
    ASSERT_TRUE(AppInitializer::Instance().IsInitialized());
    // The completing frame is counted as well, so a value above 1 means that at least one frame
    // ended with the tables still loading.
    EXPECT_GT(frames, 1) << "the tables load over several frames";
    EXPECT_TRUE(TimeTable::Instance()->IsLoaded() && ExpTable::Instance()->IsLoaded());
    EXPECT_EQ(State(), FlowState::Ready) << "Init and Ready's entry run in the frame the tables complete";
    EXPECT_EQ(Flow()->StageId(), 1);
    EXPECT_FALSE(StageManager::Instance()->CourseCreateDatas().empty()) << "the stage is laid";
}

/// Objects of the loaded scenes, by name, counted through the whole hierarchy.
std::map<std::string, int> CountObjects(engine::World& world) {
    std::map<std::string, int> counts;
    // Both scenes are walked, since an object kept across loads would pile up in the persistent
    // one and be missed in the active one.
    for (engine::Scene* scene : {&world.ActiveScene(), &world.PersistentScene()})
        for (std::size_t i = 0; i < scene->RootCount(); ++i)
            scene->Root(i).ForEachInHierarchy([&](engine::SceneObject& o) { ++counts[o.Name()]; });
    return counts;
}

template <class T>
int CountComponents(engine::World& world) {
    int count = 0;
    for (engine::Scene* scene : {&world.ActiveScene(), &world.PersistentScene()})
        for (std::size_t i = 0; i < scene->RootCount(); ++i)
            scene->Root(i).ForEachInHierarchy([&](engine::SceneObject& o) {
                // The cast also matches classes derived from T, so a subclass counts as one of its
                // base.
                for (std::size_t c = 0; c < o.ComponentCount(); ++c)
                    count += dynamic_cast<T*>(&o.GetComponentAt(c)) != nullptr ? 1 : 0;
            });
    return count;
}

TEST_F(MainGameFlowTest, ReloadsLeaveNothingOfTheOldScene) {
    BootToReady();
    ASSERT_FALSE(HasFatalFailure());
    // The stages lay different courses: each load is compared with the first of its stage.
    std::map<int, std::map<std::string, int>> byStage{{1, CountObjects(App().GetWorld())}};
    engine::LogCapture log;
    for (int stage = 0; stage < 3; ++stage) {
        PlayToOutcome(stage % 2 == 0);
        NextToReload();
        ASSERT_FALSE(HasFatalFailure()) << "stage " << stage;
        EXPECT_EQ(Flow()->StageId(), stage == 0 ? 2 : (stage == 1 ? 2 : 3));
        const auto counts = CountObjects(App().GetWorld());
        if (const auto first = byStage.find(Flow()->StageId()); first != byStage.end())
            EXPECT_EQ(counts, first->second) << "after reload " << stage + 1;
        else
            byStage.emplace(Flow()->StageId(), counts);
        engine::World& world = App().GetWorld();
        EXPECT_EQ(CountComponents<MainGameScene>(world), 1);
        EXPECT_EQ(CountComponents<Player>(world), 1);
        EXPECT_EQ(CountComponents<Boss>(world), 1);
        EXPECT_EQ(CountComponents<StageManager>(world), 1);
        EXPECT_EQ(CountComponents<FadeManager>(world), 1);
        EXPECT_EQ(CountComponents<EffectManager>(world), 1);
        EXPECT_EQ(CountComponents<AudioManager>(world), 1);
        EXPECT_EQ(CountComponents<SaveDataManager>(world), 1);
        EXPECT_EQ(CountComponents<TimeTable>(world), 1);
    }
    EXPECT_THAT(log.Texts(LogLevel::Error), IsEmpty());
    EXPECT_THAT(log.Texts(LogLevel::Warning), IsEmpty());
}

}  // namespace
}  // namespace forcerun::test

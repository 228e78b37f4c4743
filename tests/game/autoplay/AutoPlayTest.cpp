// The built-in player on the shipped game, headless, frame-exact and seeded: it wins stage 1 on
// its best plan and loses stage 2 on its worst, reaching the levels the solver promised, only by
// touching the screen, and tells each stage in a line of what the game counted; and a recording
// of its touches plays the same game again without it.

#include "../flow/FlowTestSupport.h"

#include "ChildProcess.h"

#include "analytics/EventSender.h"
#include "app/AppInitializer.h"
#include "data/TimeTable.h"
#include "engine/core/Json.h"
#include "engine/core/Reflection.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/player/Player.h"
#include "game/solver/AutoPlayParam.h"
#include "game/solver/StageSolver.h"
#include "engine/core/Assets.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace forcerun::test {
namespace {

/// What the runner was when it entered the goal.
struct Arrival {
    int level = 0;
    GameDefine::ForceType forceType = GameDefine::ForceType::Nomal;
    bool isWin = false;
};

class AutoPlayTest : public FlowWorld {
protected:
    /// Plays frames until the loaded stage's runner has entered the goal and its fight is decided.
    std::optional<Arrival> PlayStage(int maxFrames) {
        std::optional<Arrival> arrival;
        const bool decided = StepUntil(
            [&] {
                const Player* player = Player::Instance();
                if (player == nullptr || player->Exp() == nullptr)
                    return false;
                if (player->IsGoal() && !arrival)
                    arrival = Arrival{player->Exp()->Level(), player->Exp()->ForceType(), false};
                if (arrival && (player->IsWin() || player->IsLose())) {
                    arrival->isWin = player->IsWin();
                    return true;
                }
                return false;
            },
            maxFrames);
        return decided ? arrival : std::nullopt;
    }

    /// The solver's plan for a shipped stage.
    static StageSolver::Plan Promised(int stageId, AutoPlayer::Policy policy) {
        std::string error;
        const auto solver = StageSolver::FromAssets(&error);
        EXPECT_TRUE(solver) << error;
        const TimeTable::Data* record = TimeTable::Instance()->GetData(stageId);
        EXPECT_NE(record, nullptr);
        const StageSolver::Result result = solver->Solve(*record);
        return policy == AutoPlayer::Policy::Best ? result.best : result.worst;
    }

    /// The line the bot must print for a stage played as `plan` says: the game's own counts of
    /// gates and items have to come to the plan's, counted here from its steps.
    static void ExpectToldAsPlanned(const std::string& line, int stageId, const StageSolver::Plan& plan) {
        int gates = 0;
        int items = 0;
        for (const StageSolver::Step& step : plan.steps) {
            for (std::size_t at = step.what.find(" doorway"); at != std::string::npos; at = step.what.find(" doorway", at + 1))
                ++gates;
            for (std::size_t at = step.what.find(" item"); at != std::string::npos; at = step.what.find(" item", at + 1))
                ++items;
        }
        const std::string start = fmt::format("stage {}: {}, {} level {}, ", stageId, plan.level >= 4 ? "won" : "lost",
                                              engine::EnumToName(plan.forceType), plan.level);
        const std::string end = fmt::format(" s, {} gates, {} items", gates, items);
        EXPECT_EQ(line.substr(0, start.size()), start) << line;
        ASSERT_GT(line.size(), start.size() + end.size()) << line;
        EXPECT_EQ(line.substr(line.size() - end.size()), end) << line;
        // Seconds of running, to a tenth: a stage is more than a few seconds and well under a minute.
        const float seconds = std::stof(line.substr(start.size(), line.size() - start.size() - end.size()));
        EXPECT_GT(seconds, 10.0f) << line;
        EXPECT_LT(seconds, 60.0f) << line;
    }

    static int SavedStageId(const std::string& save) {
        return nlohmann::json::parse(save).at("stage_id").get<int>();
    }
};

// A stage is about 22 s of running plus the screens and the fight: 3000 frames leave room.
constexpr int kStageFrames = 3000;

TEST_F(AutoPlayTest, WinsStageOneOnItsBestPlanThenLosesStageTwoOnItsWorst) {
    testing::internal::CaptureStdout();
    Start();
    AutoPlayer* bot = AutoPlayer::Install(AutoPlayer::Policy::Best);
    ASSERT_NE(bot, nullptr);

    // Boot, ready, then the bot alone: it taps start, steers, and the fight is won.
    ASSERT_TRUE(StepUntil([&] { return State() == FlowState::Play; }, kStageFrames)) << "the bot taps start";
    ASSERT_EQ(Flow()->StageId(), 1);
    const StageSolver::Plan best = Promised(1, AutoPlayer::Policy::Best);
    ASSERT_GE(best.level, 4);
    const auto won = PlayStage(kStageFrames);
    ASSERT_TRUE(won);
    EXPECT_EQ(won->level, best.level);
    EXPECT_EQ(won->forceType, best.forceType);
    EXPECT_TRUE(won->isWin);
    ASSERT_EQ(bot->PlannedStageId(), 1);
    ASSERT_NE(bot->CurrentPlan(), nullptr);
    EXPECT_EQ(bot->CurrentPlan()->level, best.level);

    const auto saveAfterWin = ReadSave();
    ASSERT_TRUE(saveAfterWin);
    EXPECT_EQ(SavedStageId(*saveAfterWin), 2);

    // The bot taps next, the scene loads the other stage; this time it plays to lose.
    bot->SetPolicy(AutoPlayer::Policy::Worst);
    ASSERT_TRUE(StepUntil([&] { return State() == FlowState::Play && Flow()->StageId() == 2; }, kStageFrames))
        << "the bot taps next and then start on the reloaded scene";
    const StageSolver::Plan worst = Promised(2, AutoPlayer::Policy::Worst);
    ASSERT_LT(worst.level, 4);
    const auto lost = PlayStage(kStageFrames);
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->level, worst.level);
    EXPECT_EQ(lost->forceType, worst.forceType);
    EXPECT_FALSE(lost->isWin);

    // Through the result and the reload: a loss leaves the save as it was, so stage 2 again.
    const MainGameStateManager* lostFlow = Flow();
    ASSERT_TRUE(StepUntil([&] { return Flow() != lostFlow && State() == FlowState::Ready; }, kStageFrames));
    EXPECT_EQ(ReadSave(), saveAfterWin);
    EXPECT_EQ(bot->FinishedRuns(), 2);

    // One line a stage, on standard output.
    std::istringstream told(testing::internal::GetCapturedStdout());
    std::vector<std::string> lines;
    for (std::string line; std::getline(told, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    ExpectToldAsPlanned(lines[0], 1, best);
    ExpectToldAsPlanned(lines[1], 2, worst);
}

TEST_F(AutoPlayTest, TheSteeringFingerNeverMovesFasterThanTheDragSpeed) {
    Start();
    AutoPlayer* bot = AutoPlayer::Install(AutoPlayer::Policy::Best);
    ASSERT_NE(bot, nullptr);
    ASSERT_TRUE(StepUntil([&] { return State() == FlowState::Play; }, kStageFrames));
    // Far slower than the shipped speed, which stage 1's plan never needs in full: the bound must
    // hold where it binds. Speeds are reference units a second, as every touch distance is.
    const float dragSpeed = 30.0f;
    engine::Assets::Load<AutoPlayParam>("params/AutoPlayParam")->SetDragSpeed(dragSpeed);
    float fastest = 0.0f;
    int moves = 0;
    const bool decided = StepUntil(
        [&] {
            const float limit = dragSpeed * engine::Time::DeltaTime();
            for (const engine::Touch& touch : engine::Input::Touches()) {
                const float moved = std::abs(touch.deltaPosition.x) * engine::Input::ReferenceUnitsPerPixel();
                if (moved > 0.0f)
                    ++moves;
                fastest = std::max(fastest, moved / engine::Time::DeltaTime());
                EXPECT_LE(moved, limit * 1.0001f) << "frame " << engine::Time::FrameCount();
            }
            const Player* player = Player::Instance();
            return player != nullptr && player->IsGoal();
        },
        kStageFrames);
    ASSERT_TRUE(decided);
    EXPECT_GT(moves, 30) << "it steered";
    EXPECT_GT(fastest, dragSpeed * 0.9f) << "and at times as fast as it may, so the bound was met";
}

TEST_F(AutoPlayTest, ADisabledBotTouchesNothing) {
    Start();
    AutoPlayer* bot = AutoPlayer::Install(AutoPlayer::Policy::Best);
    bot->SetEnabled(false);
    ASSERT_TRUE(StepUntil([&] { return State() == FlowState::Ready; }, 600));
    // The ready screen waits for a tap that does not come.
    App().Step(600);
    EXPECT_EQ(State(), FlowState::Ready);
    bot->SetEnabled(true);
    EXPECT_TRUE(StepUntil([&] { return State() == FlowState::Play; }, 600));
}

TEST_F(AutoPlayTest, RandomChoicesRepeatWithTheSeed) {
    // The same seed, the same choices: two runs of the plan maker from the same generator state.
    Start();
    AutoPlayer* bot = AutoPlayer::Install(AutoPlayer::Policy::Random);
    ASSERT_TRUE(StepUntil([&] { return bot->CurrentPlan() != nullptr; }, 600));
    const std::string first = StageSolver::Describe(*bot->CurrentPlan());
    m_App.reset();
    AppInitializer::ResetInstanceForTesting();
    EventSender::ResetInstanceForTesting();
    Start();
    AutoPlayer* again = AutoPlayer::Install(AutoPlayer::Policy::Random);
    ASSERT_TRUE(StepUntil([&] { return again->CurrentPlan() != nullptr; }, 600));
    EXPECT_EQ(StageSolver::Describe(*again->CurrentPlan()), first);
    ASSERT_TRUE(again->CurrentPlan()->isFound);
}

// The executable: an autoplayed stage recorded, then replayed with no bot, to the same save.
TEST_F(AutoPlayTest, ARecordedAutoplayedRunReplaysToTheSameOutcome) {
    const fs::path recording = m_DataDir / "run.jsonl";
    const fs::path recordData = m_DataDir / "record";
    const fs::path replayData = m_DataDir / "replay";
    const std::string frames = std::to_string(kStageFrames);
    const ChildResult recorded = RunChild({FORCERUN_EXE, "--headless", "--seed", "3", "--autoplay", "--frames",
                                           frames, "--record", recording.string(), "--data-dir", recordData.string()},
                                          std::chrono::seconds(240));
    ASSERT_EQ(recorded.exitStatus, 0) << recorded.errors;
    const std::string recordedSave = ReadText(recordData / "savedata.json");
    ASSERT_FALSE(recordedSave.empty()) << "the autoplayed stage was won and saved\n" << recorded.errors;
    EXPECT_EQ(SavedStageId(recordedSave), 2);

    const ChildResult replayed = RunChild({FORCERUN_EXE, "--headless", "--seed", "3", "--frames", frames,
                                           "--replay", recording.string(), "--data-dir", replayData.string()},
                                          std::chrono::seconds(240));
    ASSERT_EQ(replayed.exitStatus, 0) << replayed.errors;
    EXPECT_EQ(replayed.errors.find("autoplay"), std::string::npos) << "no bot in the replay";
    EXPECT_EQ(ReadText(replayData / "savedata.json"), recordedSave);
}

TEST_F(AutoPlayTest, APolicyTheGameDoesNotKnowIsABadCommandLine) {
    const ChildResult run = RunChild({FORCERUN_EXE, "--headless", "--autoplay=fastest", "--frames", "5",
                                      "--data-dir", (m_DataDir / "bad").string()},
                                     std::chrono::seconds(60));
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.errors.rfind("forcerun: --autoplay: 'fastest' is not a policy (best, worst or random)\n", 0), 0u)
        << run.errors;
    EXPECT_FALSE(fs::exists(m_DataDir / "bad")) << "the game did not start";
}

}  // namespace
}  // namespace forcerun::test

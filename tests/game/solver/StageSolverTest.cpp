// The stage solver over the shipped gates, items and experience table: a small stage whose answer
// is worked out by hand, and the shipped stages, which must be winnable and losable.

#include "StageRecord.h"
#include "../course/CourseTestSupport.h"
#include "ShippedExpTable.h"

#include "data/TimeTable.h"
#include "engine/core/Assets.h"
#include "engine/core/Resources.h"
#include "data/ExpTable.h"
#include "game/course/CourseParam.h"
#include "game/gimmicks/GimmickParam.h"
#include "game/gimmicks/ObjectParam.h"
#include "game/player/PlayerParam.h"
#include "game/solver/AutoPlayParam.h"
#include "game/solver/StageSolver.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace forcerun::test {
namespace {

using F = GameDefine::ForceType;

class StageSolverTest : public CourseWorld {
protected:
    /// The shipped rules with a finger that moves the runner `unitsPerSecond` world units a
    /// second sideways (the drag speed is that times the shipped steering distance).
    StageSolver Solver(float unitsPerSecond) {
        auto player = engine::Assets::Load<PlayerParam>("params/PlayerParam");
        EXPECT_NE(player, nullptr);
        const float dragSpeed = unitsPerSecond * (player ? player->MoveXSwipeDistance() : 0.0f);
        auto autoPlay = std::make_shared<AutoPlayParam>();
        std::string error;
        EXPECT_TRUE(autoPlay->LoadFromJson(
            nlohmann::json{{"m_DragSpeed", dragSpeed}, {"m_AimMargin", 0.25}, {"m_PlayerTemplate", "templates/Player"}},
            "test AutoPlayParam", &error))
            << error;
        return StageSolver(std::move(player),
                           engine::Assets::Load<GimmickParam>("params/GimmickParam"),
                           engine::Assets::Load<ObjectParam>("params/ObjectParam"),
                           engine::Assets::Load<CourseParam>("params/CourseParam"), std::move(autoPlay),
                           ShippedExpRequirements());
    }


    static TimeTable::Table ShippedStages() {
        TimeTable::Table table;
        std::string error;
        const auto text = engine::Resources::LoadText("DataTable/TimeTable", &error);
        EXPECT_TRUE(text && TimeTable::ParseTable(*text, "TimeTable", table, &error)) << error;
        return table;
    }

    // The shipped pieces: speed 10, a runner 0.45 wide each side. A doorway (4.4 wide at ±2.5,
    // 0.6 deep) is touched within 2.65 of ±2.5 and 0.75 along; an item (radius 0.9) within 1.35
    // either way. Lanes: 4 is -2.5, 9 the centre, 14 +2.5. Experience needs -2, 3, 9, 16, 24, 33.
    //
    // One straight of 100, a Fire (left) / Dark (right) gate at 20 and 70, and items:
    //   I1 Fire at 40 on lane 4 (held 38.65..41.35): Fire aimed at -2.5, nothing at -4.175 or 1.675
    //   I2 Dark at 50 in the centre (48.65..51.35): nothing at -2.925 or +2.925, Dark at 0
    //   I3 Fire at 58 on lane 14 (56.65..59.35): nothing at -1.675 or 4.175, Fire at 2.5
    // Fire gate 6 (level 2), two Fire items 10 (level 3), then the Fire gate at level 3: 16 + 3 =
    // 19, level 4. That needs I1's Fire item and I3's, and I2 passed beside its Dark item (which
    // would take 2 away): to its right, 5.425 from -2.5 between 41.35 and 48.65 (0.73 s), or to
    // its left and then 5.425 across to I3 between 51.35 and 56.65 (0.53 s).
    //   At 20 units/s either is easy: best is Fire 19, level 4.
    //   At 5 units/s (3.65 in that time) it cannot be done, nor can I3 be reached from
    //   I2's left side (5.425 in 0.53 s); one Fire item is the most, 8, and the gate makes 9 + 3:
    //   best is Fire 12, level 3.
    // The worst: the second gate is passed whatever happens, and no way leaves less than level 2
    // with 6 (a first gate, a gate of another force at level 2, or a rival gate at level 3).
    static TimeTable::Data SmallStage() {
        return StageRecord({{1, 10.0f}}, {{3, 0, 2.0f}, {3, 0, 7.0f}},
                           {{3, 0, 4, 4.0f}, {4, 0, 9, 5.0f}, {3, 0, 14, 5.8f}});
    }

    static const StageSolver::Option* OptionTouching(const StageSolver::Choice& choice, const std::string& what,
                                                     float side) {
        for (const auto& option : choice.options) {
            std::string touched;
            for (int t : option.touches)
                touched += engine::EnumToString(choice.things[static_cast<std::size_t>(t)].forceType);
            if (touched == what && (side == 0.0f || option.aim * side > 0.0f))
                return &option;
        }
        return nullptr;
    }
};

TEST_F(StageSolverTest, ASmallStageAsWorkedOutByHand) {
    const StageSolver fast = Solver(20.0f);
    const StageSolver::Result result = fast.Solve(SmallStage());
    ASSERT_EQ(result.choices.size(), 5u);  // two gates and three items, none overlapping

    // The choices' stretches and aims, from the templates.
    const auto& gate = result.choices[0];
    EXPECT_NEAR(gate.holdFrom, 19.25f, 1e-3f);
    EXPECT_NEAR(gate.holdTo, 20.75f, 1e-3f);
    ASSERT_EQ(gate.options.size(), 2u) << "the middle touches both doorways and is no option";
    EXPECT_NEAR(OptionTouching(gate, "Fire", -1.0f)->aim, -2.325f, 1e-3f);
    EXPECT_NEAR(OptionTouching(gate, "Dark", 1.0f)->aim, 2.325f, 1e-3f);
    const auto& i2 = result.choices[2];
    EXPECT_NEAR(i2.holdFrom, 48.65f, 1e-3f);
    ASSERT_NE(OptionTouching(i2, "", 1.0f), nullptr);
    EXPECT_NEAR(OptionTouching(i2, "", 1.0f)->aim, 2.925f, 1e-3f);
    EXPECT_NEAR(OptionTouching(i2, "Dark", 0.0f)->aim, 0.0f, 1e-3f);

    ASSERT_TRUE(result.best.isFound);
    EXPECT_EQ(result.best.level, 4);
    EXPECT_EQ(result.best.exp, 19);
    EXPECT_EQ(result.best.forceType, F::Fire);
    ASSERT_EQ(result.best.steps.size(), 5u);
    const std::vector<std::string> bestWhat = {"Fire doorway", "Fire item", "nothing", "Fire item", "Fire doorway"};
    for (std::size_t i = 0; i < bestWhat.size(); ++i)
        EXPECT_EQ(result.best.steps[i].what, bestWhat[i]) << "step " << i;

    ASSERT_TRUE(result.worst.isFound);
    EXPECT_EQ(result.worst.level, 2);
    EXPECT_EQ(result.worst.exp, 6);
}

TEST_F(StageSolverTest, ASlowFingerCannotReachWhatAFastOneCan) {
    const StageSolver slow = Solver(5.0f);
    const StageSolver::Result result = slow.Solve(SmallStage());
    ASSERT_TRUE(result.best.isFound);
    EXPECT_EQ(result.best.level, 3);
    EXPECT_EQ(result.best.exp, 12);
    EXPECT_EQ(result.best.forceType, F::Fire);

    // The move that made level 4: from I1's Fire item to the right of I2.
    const auto& i1 = result.choices[1];
    const auto& i2 = result.choices[2];
    const auto* fireItem = OptionTouching(i1, "Fire", 0.0f);
    const auto* rightOfDark = OptionTouching(i2, "", 1.0f);
    ASSERT_NE(fireItem, nullptr);
    ASSERT_NE(rightOfDark, nullptr);
    EXPECT_FALSE(slow.IsReachable(fireItem->aim, i1.holdTo, i2, *rightOfDark));
    EXPECT_TRUE(Solver(20.0f).IsReachable(fireItem->aim, i1.holdTo, i2, *rightOfDark));
    EXPECT_TRUE(slow.IsReachable(fireItem->aim, i1.holdTo, i2, *OptionTouching(i2, "", -1.0f)));

    // No plan of the slow finger makes a move it cannot: every step is reachable from the last.
    float aim = 0.0f;
    float holdTo = 0.0f;
    for (const auto& step : result.best.steps) {
        const auto& choice = result.choices[static_cast<std::size_t>(step.choice)];
        EXPECT_TRUE(slow.IsReachable(aim, holdTo, choice, choice.options[static_cast<std::size_t>(step.option)]));
        aim = step.aim;
        holdTo = step.holdTo;
    }
}

TEST_F(StageSolverTest, APlanIsAnAimAlongTheWholeRun) {
    const StageSolver::Plan plan = Solver(20.0f).Solve(SmallStage()).best;
    ASSERT_EQ(plan.steps.size(), 5u);
    EXPECT_FLOAT_EQ(plan.AimAt(0.0f), 0.0f) << "the run starts in the middle";
    EXPECT_FLOAT_EQ(plan.AimAt(20.0f), plan.steps[0].aim);
    EXPECT_FLOAT_EQ(plan.AimAt(plan.steps[1].holdFrom), plan.steps[1].aim);
    // Half way between two choices, half way between their aims.
    const float middle = (plan.steps[1].holdTo + plan.steps[2].holdFrom) * 0.5f;
    EXPECT_NEAR(plan.AimAt(middle), (plan.steps[1].aim + plan.steps[2].aim) * 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(plan.AimAt(500.0f), plan.steps.back().aim);
}

TEST_F(StageSolverTest, APickedPlanTakesOnlyReachableOptions) {
    const StageSolver slow = Solver(5.0f);
    const auto choices = slow.Choices(SmallStage());
    // Always the last reachable option: whatever the picks, every step must be in reach.
    const StageSolver::Plan plan = slow.PickPlan(choices, [](int count) { return count - 1; });
    ASSERT_TRUE(plan.isFound);
    ASSERT_EQ(plan.steps.size(), choices.size());
    float aim = 0.0f;
    float holdTo = 0.0f;
    for (const auto& step : plan.steps) {
        const auto& choice = choices[static_cast<std::size_t>(step.choice)];
        EXPECT_TRUE(slow.IsReachable(aim, holdTo, choice, choice.options[static_cast<std::size_t>(step.option)]));
        aim = step.aim;
        holdTo = step.holdTo;
    }
}

TEST_F(StageSolverTest, TheShippedStagesCanBeWonAndLost) {
    std::string error;
    const auto solver = StageSolver::FromAssets(&error);
    ASSERT_TRUE(solver) << error;
    const TimeTable::Table stages = ShippedStages();
    ASSERT_EQ(stages.Elements.size(), 10u);
    for (const TimeTable::Data& stage : stages.Elements) {
        const StageSolver::Result result = solver->Solve(stage);
        SCOPED_TRACE("stage " + std::to_string(stage.StageId) + "\nbest " + StageSolver::Describe(result.best) +
                     "worst " + StageSolver::Describe(result.worst));
        EXPECT_FALSE(result.choices.empty());
        ASSERT_TRUE(result.best.isFound);
        ASSERT_TRUE(result.worst.isFound);
        EXPECT_GE(result.best.level, 4) << "the stage can be won";
        EXPECT_LT(result.worst.level, 4) << "the stage can be lost";
        for (const auto& step : result.best.steps)
            EXPECT_LE(std::abs(step.aim), 4.25f);
    }
}

// An item timed past a curve's end stands at the end (the curve keeps its length and its path
// stops there), so the solver must meet it there, not further on where the next piece runs.
TEST_F(StageSolverTest, AnItemPastACurvesEndIsMetAtTheEnd) {
    // Items 5 and 40 along the curve.
    const TimeTable::Data stage = StageRecord({{1, 3.0f}, {3, 1.0f}, {1, 6.0f}}, {}, {{3, 1, 9, 0.5f}, {3, 1, 9, 4.0f}});
    const StageSolver::Laid laid = Solver(20.0f).Lay(stage);
    ASSERT_TRUE(laid.isLaid);
    ASSERT_EQ(laid.things.size(), 2u);
    const float curveStart = laid.pieceStarts.at(1);
    const float curveEnd = curveStart + laid.pieceLengths.at(1);
    ASSERT_LT(curveEnd - curveStart, 40.0f);
    EXPECT_NEAR(laid.things[0].distance, curveStart + 5.0f, 0.01f);
    EXPECT_FALSE(laid.things[0].isPastPiece);
    EXPECT_NEAR(laid.things[1].distance, curveEnd, 0.01f);
    EXPECT_TRUE(laid.things[1].isPastPiece);
}

}  // namespace
}  // namespace forcerun::test

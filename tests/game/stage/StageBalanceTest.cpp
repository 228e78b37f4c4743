// The shipped time table as a designer reads it: every stage laid with the shipped gates and
// items, then run through the real experience rules along chosen sides. In the first half of the
// stages a runner that keeps to one force can win (level 4 or more at the goal); past the first
// two stages, one that keeps to one side of the road cannot.

#include "StageTestSupport.h"
#include "ShippedExpTable.h"

#include "data/ExpTable.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "game/gimmicks/ChoiceGate.h"
#include "game/gimmicks/GrowItem.h"

#include <algorithm>
#include <functional>
#include <map>

namespace forcerun::test {
namespace {

using F = GameDefine::ForceType;

bool IsPositive(F f) {
    return f == F::Fire || f == F::Fairy || f == F::Robot;
}

/// A choice on the way: a gate's two doorways, or a row of items (left, centre, right).
struct Choice {
    float distance = 0.0f;  // along the course from its start
    bool isGate = false;
    // Per side (0 left, 1 centre, 2 right): the doorway's force, or the items' forces and worth.
    std::map<int, std::vector<std::pair<F, int>>> sides;
};

class StageBalance : public StageWorld, public ::testing::WithParamInterface<int> {
protected:
    std::vector<Choice> LayAndList(int stageId) {
        LoadShippedTimeTable();
        engine::SceneObject& body = AddBody({0, 1, -100}, "exp", false);
        ItemCreator().SetLevelSource(body.GetComponent<ForceExperiencePoint>());
        Stage().Init(stageId);
        Stage().Create();
        std::vector<float> pieceStarts{0.0f};
        for (const auto& piece : *Stage().GetCourseData())
            pieceStarts.push_back(pieceStarts.back() + piece.Length());

        std::vector<Choice> choices;
        for (std::size_t i = 0; i < Gimmicks().GimmickDatas().size(); ++i) {
            const GimmickCreateData& order = Stage().GimmickCreateDatas()[i];
            Choice c;
            c.isGate = true;
            c.distance = pieceStarts[static_cast<std::size_t>(order.CourseIndex())] + order.GimmickLength();
            for (const auto& door : Gimmicks().GimmickDatas()[i].Obj()->GetComponent<ChoiceGate>()->Gates())
                c.sides[door->GetTransform().LocalPosition().x < 0 ? 0 : 2].emplace_back(door->ForceType(),
                                                                                         0);
            choices.push_back(c);
        }
        std::map<float, Choice> rows;
        for (std::size_t i = 0; i < Items().ObjectDatas().size(); ++i) {
            const ObjectCreateData& order = Stage().ObjectCreateDatas()[i];
            const float distance =
                pieceStarts[static_cast<std::size_t>(order.CourseIndex())] + order.ObjectLength();
            const GrowItem& item = *Items().ObjectDatas()[i].Obj()->GetComponent<GrowItem>();
            const int side = order.LaneIndex() < 9 ? 0 : (order.LaneIndex() > 9 ? 2 : 1);
            rows[distance].distance = distance;
            rows[distance].sides[side].emplace_back(item.ForceType(), item.EarnExp());
        }
        for (auto& [distance, row] : rows)
            choices.push_back(row);
        std::sort(choices.begin(), choices.end(),
                  [](const Choice& a, const Choice& b) { return a.distance < b.distance; });
        return choices;
    }

    /// The level at the goal for a runner that picks a side at every choice.
    static int Run(const std::vector<Choice>& choices, const std::function<int(const Choice&)>& pick,
                   const std::vector<int>& requireExps) {
        engine::SceneObject* runner = engine::SceneObject::Create("Runner");
        auto& exp = *runner->AddComponent<ForceExperiencePoint>();
        exp.Init(requireExps);
        for (const Choice& c : choices) {
            const auto side = c.sides.find(pick(c));
            if (side == c.sides.end())
                continue;
            for (const auto& [force, worth] : side->second) {
                if (c.isGate)
                    exp.Evolution(force);
                else
                    exp.Grow(force, worth);
            }
        }
        return exp.Level();
    }

};

/// Keeps to `force`: its own doorway or item where there is one, else one of the same sign, else
/// the side with nothing on it.
int Loyal(F force, const Choice& c) {
    for (const auto& [side, things] : c.sides)
        for (const auto& thing : things)
            if (thing.first == force)
                return side;
    for (const auto& [side, things] : c.sides)
        for (const auto& thing : things)
            if (IsPositive(thing.first) == IsPositive(force))
                return side;
    for (int side : {0, 1, 2})
        if (!c.sides.contains(side))
            return side;
    return 1;
}

TEST_P(StageBalance, KeepingToOneForceCanWinEarlyKeepingToOneSideCannotPastTheFirstStages) {
    const int stageId = GetParam();
    const std::vector<Choice> choices = LayAndList(stageId);
    const std::vector<int> req = ShippedExpRequirements();
    ASSERT_FALSE(choices.empty());
    std::vector<std::string> kept;
    int best = 0;
    for (F force : {F::Fire, F::Dark, F::Fairy, F::Poison, F::Robot, F::Monster}) {
        const int level = Run(
            choices, [force](const Choice& c) { return Loyal(force, c); }, req);
        kept.push_back(engine::EnumToString(force) + " " + std::to_string(level));
        best = std::max(best, level);
    }
    // The first half can be won by following one colour; later stages mix forces on purpose.
    if (stageId <= 5) {
        EXPECT_GE(best, 4) << "some force a player can follow by colour wins: " << ::testing::PrintToString(kept);
    }
    // The first two stages teach, and may be won by holding a side; from the third on, steering
    // is needed. (The middle is no such line: it runs between a gate's doorways.)
    if (stageId <= 2)
        return;
    EXPECT_LT(Run(
                  choices, [](const Choice&) { return 0; }, req),
              4)
        << "always on the left";
    EXPECT_LT(Run(
                  choices, [](const Choice&) { return 2; }, req),
              4)
        << "always on the right";
}

INSTANTIATE_TEST_SUITE_P(Stages, StageBalance, ::testing::Range(1, 11));

}  // namespace
}  // namespace forcerun::test

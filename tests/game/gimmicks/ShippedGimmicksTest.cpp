// The shipped gate and item data as the time table relies on it: a template for every gate and
// item type, doorways of one rival pair with the positive force on the runner's left for odd ids,
// and items of the force their type names.

#include "GimmickTestSupport.h"

#include "engine/core/Assets.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "game/gimmicks/ChoiceGate.h"
#include "game/gimmicks/GimmickHint.h"
#include "game/gimmicks/GimmickHitObserer.h"
#include "game/gimmicks/GrowItem.h"

namespace forcerun::test {
namespace {

using F = GameDefine::ForceType;
using GT = GimmickParam::GimmickType;
using OT = ObjectParam::ObjectType;

// The forces expected on each side as the runner sees them, not in the order in which the gate
// lists its doorways.
struct GateCase {
    GT type;
    F left;
    F right;
};

class ShippedGate : public GimmickWorld, public ::testing::WithParamInterface<GateCase> {};

TEST_P(ShippedGate, HasItsRivalPairWithThePositiveDoorwayOnTheLeftForOddIds) {
    const GateCase& c = GetParam();
    const GimmickParam::GimmickData* data = Gimmicks().GetGimmickParam()->GetData(c.type);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->CourseReplacePartsType(), CourseParam::PartsType::None);
    EXPECT_GT(data->Length(), 0.0f);
    ASSERT_FALSE(data->PassageSplitSteps().empty());
    // The first split step serves as an index into the hint sprites, so it must be below their
    // count. The cast also makes a negative value fail, since it becomes a huge unsigned number.
    EXPECT_LT(static_cast<std::size_t>(data->PassageSplitSteps()[0]),
              Gimmicks().GetGimmickParam()->HintSprites().size());

    // The gate is made at the origin with the identity rotation, and the doorways are compared by
    // their local x: negative is the runner's left.
    auto made = GateCreator().CreateGate(c.type, {0, 0, 0}, engine::Quat(1, 0, 0, 0));
    ASSERT_TRUE(made);
    const auto& doors = made->Obj()->GetComponent<ChoiceGate>()->Gates();
    ASSERT_EQ(doors.size(), 2u);
    const GrowGate& first = *doors[0].Get();
    const GrowGate& second = *doors[1].Get();
    // The sides are found by position, so the order of the doorways in the list does not matter.
    // If both stood on the same side, one of the two x checks below would fail: with both at x =
    // 1, the second is taken as left and is not below 0.
    const GrowGate& left = first.GetTransform().LocalPosition().x < 0 ? first : second;
    const GrowGate& right = &left == &first ? second : first;
    EXPECT_LT(left.GetTransform().LocalPosition().x, 0.0f);
    EXPECT_GT(right.GetTransform().LocalPosition().x, 0.0f);
    EXPECT_EQ(left.ForceType(), c.left);
    EXPECT_EQ(right.ForceType(), c.right);
    EXPECT_NE(left.TextImage()->GetSprite(), nullptr) << "a caption above each doorway";
    EXPECT_NE(left.Image()->GetSprite(), nullptr) << "an icon on each pane";
    EXPECT_NE(left.Image()->GetSprite(), right.Image()->GetSprite());
    auto* observer = made->Obj()->GetComponentInChildren<GimmickHitObserer>();
    ASSERT_NE(observer, nullptr);
    EXPECT_EQ(observer->GimmickType(), c.type);
    ASSERT_NE(made->Obj()->GetComponentInChildren<GimmickExitObserver>(), nullptr);
    EXPECT_NE(made->Obj()->GetComponentInChildren<GimmickHint>(true), nullptr);
}

// Each pair appears twice, and the Revers type swaps the sides of the same two forces.
INSTANTIATE_TEST_SUITE_P(EveryType, ShippedGate,
                         ::testing::Values(GateCase{GT::Gate, F::Robot, F::Monster},
                                           GateCase{GT::GateRevers, F::Monster, F::Robot},
                                           GateCase{GT::Fire_Dark_Gate, F::Fire, F::Dark},
                                           GateCase{GT::Fire_Dark_GateRevers, F::Dark, F::Fire},
                                           GateCase{GT::Fairy_Poison_Gate, F::Fairy, F::Poison},
                                           GateCase{GT::Fairy_Poison_GateRevers, F::Poison, F::Fairy}));

struct ItemCase {
    OT type;
    F force;
};

class ShippedItem : public GimmickWorld, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(ShippedItem, GrantsTheForceItsTypeNamesAndHasAModelPerLevel) {
    const ObjectParam::ObjectData* data = Items().GetObjectParam()->GetData(GetParam().type);
    ASSERT_NE(data, nullptr);
    EXPECT_GT(data->Length(), 0.0f);
    // The creator is called directly, without a course or a level source, so the checks see the
    // template's own values.
    auto made = ItemCreator().CreateGrowItem(GetParam().type, {0, 0, 0}, engine::Quat(1, 0, 0, 0));
    ASSERT_TRUE(made);
    const GrowItem& item = *made->Obj()->GetComponent<GrowItem>();
    EXPECT_EQ(item.ForceType(), GetParam().force);
    // A worth of 0 would let an item be collected without any growth.
    EXPECT_GT(item.EarnExp(), 0);
    ASSERT_EQ(item.ItemModels().size(), 5u) << "levels 1 to 5";
    // Every entry must be set, since a gap would leave one level without its model even though the
    // count is right.
    for (const auto& model : item.ItemModels())
        EXPECT_NE(model.Get(), nullptr);
    // The disposer has to be there even though no level source was set, so whoever holds the item
    // can release it the same way in both cases.
    ASSERT_NE(made->Disposer(), nullptr) << "the item lets go of the level it follows";
}

INSTANTIATE_TEST_SUITE_P(
    EveryType, ShippedItem,
    ::testing::Values(ItemCase{OT::RobotGrowItem, F::Robot}, ItemCase{OT::MonsterGrowItem, F::Monster},
                      ItemCase{OT::FireGrowItem, F::Fire}, ItemCase{OT::DarkGrowItem, F::Dark},
                      ItemCase{OT::FairyGrowItem, F::Fairy}, ItemCase{OT::PoisonGrowItem, F::Poison}));

}  // namespace
}  // namespace forcerun::test

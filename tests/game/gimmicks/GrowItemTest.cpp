// Grow items: placement by the creator, the pickup through the real physics step, models that
// follow the character's level, and release.

#include "GimmickTestSupport.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/gimmicks/GrowItem.h"

namespace forcerun::test {
namespace {

using engine::Vec3;
using F = GameDefine::ForceType;
using OT = ObjectParam::ObjectType;
using PartsType = CourseParam::PartsType;

class GrowItemTest : public GimmickWorld {
protected:
    // The straight is 40 units long, which leaves room for items up to distance 30 and for bodies
    // that run 12 to 15 units.
    const CourseCreator::CourseDataList& StraightCourse() {
        return Lay({{PartsType::Straight, 40.0f}, {PartsType::Goal, 1.0f}});
    }
    // Expects a live object that carries a GrowItem; neither pointer is checked, so tests assert
    // the size of the list or rely on the order being valid first.
    static GrowItem& ItemOf(const ObjectManager::ObjectData& data) {
        return *data.Obj()->GetComponent<GrowItem>();
    }
    /// Index of the one active model, -1 for none, -2 for more than one.
    static int ShownModel(const GrowItem& item) {
        int shown = -1;
        // The first active model stores its index; a second one turns the result into -2, and
        // since -2 is not -1 either, further ones leave it there.
        for (std::size_t i = 0; i < item.ItemModels().size(); ++i)
            if (item.ItemModels()[i]->ActiveSelf())
                shown = shown == -1 ? static_cast<int>(i) : -2;
        return shown;
    }
};

TEST_F(GrowItemTest, ItemsStandOnTheirLaneAtTheirDistanceAndOrdersPastTheEndStopTheList) {
    const auto& course = Lay({{PartsType::Straight, 20.0f},
                              {PartsType::RightCurve, 0.0f},
                              {PartsType::Straight, 20.0f},
                              {PartsType::Straight, 20.0f},
                              {PartsType::Goal, 1.0f}});
    // The level source is set before Create, because items pick up the level they follow when they
    // are made.
    ItemCreator().SetLevelSource(AddBody({0, 1, -50}, "exp", false).GetComponent<ForceExperiencePoint>());
    engine::LogCapture log;
    // An order reads id, lane, distance along the piece, piece index. Order 0 stands on piece 0 in
    // lane 4 at distance 12, hence (-2.5, 0, 12). Order 2 names piece 9 of 5, which ends the whole
    // list: order 3 is dropped as well, although its piece 1 exists.
    Items().Create({{3, 4, 12.0f, 0}, {4, 14, 5.0f, 2}, {5, 9, 1.0f, 9}, {6, 9, 1.0f, 1}}, course);
    ASSERT_EQ(Items().ObjectDatas().size(), 2u);
    EXPECT_TRUE(Near(Items().ObjectDatas()[0].Obj()->GetTransform().Position(), Vec3(-2.5f, 0, 12)));
    EXPECT_TRUE(
        Near(Items().ObjectDatas()[1].Obj()->GetTransform().Position(), course[2].GetPosition(14, 5.0f)));
    // Piece 2 comes after the right curve, so the course there runs along +x and the item must
    // have turned with it.
    EXPECT_TRUE(Near(Items().ObjectDatas()[1].Obj()->GetTransform().Forward(), Vec3(1, 0, 0)));
    EXPECT_EQ(
        log.Texts(engine::LogLevel::Warning),
        (std::vector<std::string>{"item order 2 (id 5) stands on piece 9 of a 5-piece course: it and the 1 "
                                  "orders after it are not placed"}));
}

TEST_F(GrowItemTest, IdsThatAreNoItemMakeNothing) {
    const auto& course = StraightCourse();
    engine::LogCapture log;
    // An unknown id skips only its own order, unlike a piece past the end. Ids 0 and 7 lie just
    // outside the item types 1 to 6, and order 2 with id 1 is still placed, so it becomes entry 0
    // of the list.
    Items().Create({{0, 9, 5.0f, 0}, {7, 9, 10.0f, 0}, {1, 9, 15.0f, 0}}, course);
    ASSERT_EQ(Items().ObjectDatas().size(), 1u);
    EXPECT_EQ(ItemOf(Items().ObjectDatas()[0]).ForceType(), F::Robot);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              (std::vector<std::string>{"item order 0: id 0 is no item type; nothing is made",
                                        "item order 1: id 7 is no item type; nothing is made"}));
}

TEST_F(GrowItemTest, APickupGrowsTheCharacterSwitchesEveryWaitingItemPlaysItsEffectAndVanishes) {
    const auto& course = StraightCourse();
    engine::SceneObject& body = AddBody({-2.5f, 1.0f, 0.0f}, "exp", true);
    auto& exp = *body.GetComponent<ForceExperiencePoint>();
    ItemCreator().SetLevelSource(&exp);
    // Only the first item is in the body's way: the second stands at the same distance in another
    // lane, and the third is at 30, beyond the body's run. Both must therefore still be waiting
    // when the level changes.
    Items().Create({{3, 4, 10.0f, 0}, {4, 14, 10.0f, 0}, {6, 14, 30.0f, 0}}, course);
    const auto& items = Items().ObjectDatas();
    ASSERT_EQ(items.size(), 3u);
    for (const auto& item : items)
        EXPECT_EQ(ShownModel(ItemOf(item)), 0) << "every item starts with its level-1 model";

    // A Fire item worth 3 for a Nomal character at 0: Fire at level 2 (the Part's worked case).
    GrowItem& fire = ItemOf(items[0]);
    ASSERT_EQ(fire.ForceType(), F::Fire);
    fire.SetEarnExp(3);  // the shipped items are worth 2; the case is worth 3
    // 48 frames of 0.25 take the body from z = 0 to 12, past the item at 10. The 3 points meet the
    // second entry of the required experience table, which is 3, so the level becomes 2 and the
    // waiting items show model index 1.
    App().Step(48);
    EXPECT_EQ(exp.ForceType(), F::Fire);
    EXPECT_EQ(exp.Level(), 2);
    EXPECT_EQ(body.GetComponent<BodyJournal>()->lines, std::vector<std::string>{"item Fire"});
    EXPECT_FALSE(items[0].Obj()->ActiveSelf()) << "collected";
    EXPECT_EQ(ShownModel(ItemOf(items[1])), 1) << "waiting items show the level-2 model";
    EXPECT_EQ(ShownModel(ItemOf(items[2])), 1);
    const auto effects = PlayingEffectPositions(EffectParam::EffectType::MonsterItemCollect);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_TRUE(Near(effects[0], Vec3(-2.5f, 2.0f, 10.0f))) << "two units above the item";
    EXPECT_EQ(PlayingEffects(EffectParam::EffectType::RobotItemCollect), 0);
}

TEST_F(GrowItemTest, SomethingWithoutAnItemGetterLeavesTheItemWhereItIs) {
    const auto& course = StraightCourse();
    Items().Create({{3, 9, 10.0f, 0}}, course);
    engine::SceneObject& body = AddBody({0.0f, 1.0f, 0.0f}, "spy", false);  // grows, but takes no items
    // 60 frames end at z = 15, so the body has passed right through the item at 10. The spy could
    // take the growth, which shows that a missing item getter alone prevents the pickup.
    App().Step(60);
    EXPECT_TRUE(Items().ObjectDatas()[0].Obj()->ActiveSelf());
    EXPECT_TRUE(body.GetComponent<EvolutionSpy>()->grows.empty());
    EXPECT_EQ(PlayingEffects(EffectParam::EffectType::MonsterItemCollect), 0);
}

struct CollectCase {
    F force;
    EffectParam::EffectType effect;
};

class CollectEffect : public GrowItemTest, public ::testing::WithParamInterface<CollectCase> {};

TEST_P(CollectEffect, FollowsTheItemsForceType) {
    const auto& course = StraightCourse();
    Items().Create({{1, 9, 10.0f, 0}}, course);
    GrowItem& item = ItemOf(Items().ObjectDatas()[0]);
    // The item is made as type 1 and then given another force, so the effect must come from the
    // item's current force and not from the type it was created with. The spy records the force
    // and the amount exactly as they were handed over.
    item.SetForceType(GetParam().force);
    engine::SceneObject& body = AddBody({0.0f, 1.0f, 0.0f}, "spy", true);
    App().Step(60);
    EXPECT_EQ(PlayingEffects(GetParam().effect), 1);
    EXPECT_EQ(body.GetComponent<EvolutionSpy>()->grows,
              (std::vector<std::pair<F, int>>{{GetParam().force, item.EarnExp()}}));
}

// Fire, Poison and Monster share the monster effect; Robot, Dark, Fairy and also the neutral Nomal
// share the robot one.
INSTANTIATE_TEST_SUITE_P(
    ByForce, CollectEffect,
    ::testing::Values(CollectCase{F::Fire, EffectParam::EffectType::MonsterItemCollect},
                      CollectCase{F::Dark, EffectParam::EffectType::RobotItemCollect},
                      CollectCase{F::Fairy, EffectParam::EffectType::RobotItemCollect},
                      CollectCase{F::Poison, EffectParam::EffectType::MonsterItemCollect},
                      CollectCase{F::Robot, EffectParam::EffectType::RobotItemCollect},
                      CollectCase{F::Monster, EffectParam::EffectType::MonsterItemCollect},
                      CollectCase{F::Nomal, EffectParam::EffectType::RobotItemCollect}));

TEST_F(GrowItemTest, ALevelPastTheModelsShowsNone) {
    const auto& course = StraightCourse();
    Items().Create({{5, 9, 10.0f, 0}}, course);
    GrowItem& item = ItemOf(Items().ObjectDatas()[0]);
    ASSERT_EQ(item.ItemModels().size(), 5u);
    // Levels count from 1 and models from 0, so level 5 shows index 4. Level 6 has no model, and
    // the previous one must be switched off too, which gives -1 rather than 4.
    item.ChangeModel(5);
    EXPECT_EQ(ShownModel(item), 4);
    item.ChangeModel(6);
    EXPECT_EQ(ShownModel(item), -1);
}

TEST_F(GrowItemTest, DisposeUnsubscribesEveryItemAndIsHarmlessOnceTheCharacterIsGone) {
    const auto& course = StraightCourse();
    engine::SceneObject& body = AddBody({0.0f, 1.0f, 0.0f}, "exp", false);
    auto& exp = *body.GetComponent<ForceExperiencePoint>();
    ItemCreator().SetLevelSource(&exp);
    Items().Create({{3, 4, 10.0f, 0}, {4, 14, 10.0f, 0}}, course);
    // One handler for each item made; Dispose has to remove exactly these and empty the list.
    EXPECT_EQ(exp.OnChangedLevelAction.HandlerCount(), 2u);
    Items().Dispose();
    EXPECT_EQ(exp.OnChangedLevelAction.HandlerCount(), 0u);
    EXPECT_TRUE(Items().ObjectDatas().empty());

    Items().Create({{3, 4, 10.0f, 0}}, course);
    engine::Destroy(body);
    // The step runs between Destroy and Dispose, so the item's disposer meets a level source that
    // no longer exists.
    App().Step();
    Items().Dispose();  // the character is gone: nothing to unsubscribe from, nothing fails
    EXPECT_TRUE(Items().ObjectDatas().empty());
}

TEST_F(GrowItemTest, ADestroyedItemStopsListeningSoALaterLevelChangeNeverReachesIt) {
    const auto& course = StraightCourse();
    // Starting at z = -100 keeps the body far from the item, so the only level change is the one
    // the test causes itself.
    engine::SceneObject& body = AddBody({0.0f, 1.0f, -100.0f}, "exp", false);
    auto& exp = *body.GetComponent<ForceExperiencePoint>();
    ItemCreator().SetLevelSource(&exp);
    Items().Create({{3, 4, 10.0f, 0}}, course);
    // The item is destroyed directly and Items().Dispose() is not called, so the item must remove
    // its own handler as it goes.
    engine::Destroy(*Items().ObjectDatas()[0].Obj());
    App().Step();
    EXPECT_EQ(exp.OnChangedLevelAction.HandlerCount(), 0u);
    exp.Grow(F::Fire, 3);  // would have called the destroyed item
    EXPECT_EQ(exp.Level(), 2);
}

TEST_F(GrowItemTest, WithoutAPlayerTheItemsFollowNothingAndStillWork) {
    const auto& course = StraightCourse();
    // No level source is set here, so the item has nothing to subscribe to. It still carries its
    // own worth of 2, which stays below the 3 needed for level 2: the experience is 2 and the
    // force remains Nomal.
    Items().Create({{3, 9, 10.0f, 0}}, course);
    engine::SceneObject& body = AddBody({0.0f, 1.0f, 0.0f}, "exp", true);
    App().Step(60);
    EXPECT_EQ(body.GetComponent<ForceExperiencePoint>()->ForceType(), F::Nomal)
        << "2 of Fire stays in the band";
    EXPECT_EQ(body.GetComponent<ForceExperiencePoint>()->Exp(), 2);
    EXPECT_FALSE(Items().ObjectDatas()[0].Obj()->ActiveSelf());
}

TEST_F(GrowItemTest, GetDataOutsideTheListLogsTheDesignersLineWithTheTypesName) {
    const auto& param = *Items().GetObjectParam();
    engine::LogCapture log;
    EXPECT_EQ(param.GetData(7), nullptr);
    EXPECT_NE(param.GetData(OT::PoisonGrowItem), nullptr);
    auto shorter = std::make_shared<ObjectParam>();
    // Three entries cover the indices 0 to 2, so FireGrowItem, which is id 3, falls just outside.
    // The message shows the name when the number has one and the bare number otherwise, as with 7.
    shorter->ObjectList().resize(3);
    EXPECT_EQ(shorter->GetData(OT::FireGrowItem), nullptr);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              (std::vector<std::string>{"無効な番号です。PartsType[7]",
                                        "無効な番号です。PartsType[FireGrowItem]"}));
}

}  // namespace
}  // namespace forcerun::test

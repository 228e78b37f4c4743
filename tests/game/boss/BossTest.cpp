// The shipped boss: its look and win flag follow the player's level changes, it waits at the laid
// goal, idles until the character arrives, and is clearly the bigger figure of the two.

#include "../player/PlayerFightSupport.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/course/CoursePieces.h"

#include <gmock/gmock.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace forcerun::test {
namespace {

using engine::LogLevel;
using engine::Vec3;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ForceType = GameDefine::ForceType;
using BossState = Boss::State;

/// Height of everything a model draws.
float Height(const PlayerModel& model) {
    // The inverted start values let the first renderer set both ends. A model without renderers
    // gives about -2e9, not 0.
    float low = 1e9f;
    float high = -1e9f;
    for (const auto& ref : model.Renderers()) {
        // The ends are taken over all renderers together: parts spanning y 0.5 to 2 and 1 to 3
        // give 2.5, not the sum of their heights.
        const engine::Bounds b = ref->WorldBounds();
        low = std::min(low, b.Min().y);
        high = std::max(high, b.Max().y);
    }
    return high - low;
}

// Runs on the shared fight stage with the driver's running flag off; tests that need boss updates
// call ManagedUpdate themselves, so each state change can be pinned to one call.
class BossTest : public FightWorld {
protected:
    void SetUp() override {
        SetUpStage();
        m_Driver->running = false;
    }
};

TEST_F(BossTest, ItShowsTheRivalOfThePlayersForceAndKeepsItsLookForForcesWithoutARival) {
    EXPECT_EQ(ShownBoss(), "Fire") << "the boss starts as Fire";
    EXPECT_TRUE(m_Boss->IsWin());
    struct Step {
        ForceType force;
        int level;
        const char* shown;
        bool bossWins;
    };
    // The rows run in order on one boss, so a force without a rival is expected to show what the
    // row before left: Robot, Monster and Nomal all keep the Dark set by Fire. The boss wins up to
    // level 3 and loses from level 4, whatever the force.
    const std::vector<Step> steps{
        {ForceType::Dark, 2, "Fire", true},    {ForceType::Fairy, 2, "Poison", true},
        {ForceType::Poison, 3, "Fairy", true}, {ForceType::Fire, 4, "Dark", false},
        {ForceType::Robot, 3, "Dark", true},   {ForceType::Monster, 4, "Dark", false},
        {ForceType::Nomal, 5, "Dark", false},  {ForceType::Nomal, 1, "Dark", true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(engine::EnumToString(s.force) + " " + std::to_string(s.level));
        // The listener is called directly, which allows any pair of force and level without
        // playing the player there.
        m_Boss->OnChangedPlayerLevel(s.force, s.level);
        EXPECT_EQ(ShownBoss(), s.shown);
        EXPECT_EQ(m_Boss->IsWin(), s.bossWins);
    }
}

TEST_F(BossTest, ItFollowsThePlayersRealLevelChangesAfterThePlayersOwnListeners) {
    Evolve(ForceType::Fairy, 1);
    EXPECT_EQ(ShownBoss(), "Poison");
    EXPECT_EQ(ShownModel(), "Fairy 2") << "the player's own model changed too";
    // The second argument counts level steps from the current level: 1 + 1 gave model 2 above, and
    // 2 + 2 gives level 4, the first at which the boss loses.
    Evolve(ForceType::Fairy, 2);
    EXPECT_EQ(m_Player->Exp()->Level(), 4);
    EXPECT_FALSE(m_Boss->IsWin());
}

TEST_F(BossTest, ItWaitsAtTheLaidGoalFacingBackDownTheCourse) {
    const CourseGoal* goal = engine::FindFirstObjectOfType<CourseGoal>();
    ASSERT_NE(goal, nullptr);
    const engine::Transform& g = goal->GetTransform();
    // The boss stands 14 units past the goal along the goal's forward axis and looks back the
    // opposite way.
    EXPECT_TRUE(Near(m_Boss->GetTransform().Position(), g.Position() + g.Forward() * 14.0f));
    EXPECT_TRUE(Near(m_Boss->GetTransform().Forward(), -g.Forward()));
}

TEST_F(BossTest, WithoutATargetItIdlesAndAtTheTargetItKicksTheNextFrameWithoutMoving) {
    for (int i = 0; i < 30; ++i)
        m_Boss->ManagedUpdate();
    EXPECT_EQ(m_Boss->CurrState(), BossState::Idle);
    // The character already within reach when the approach begins.
    engine::SceneObject& near = *engine::SceneObject::Create("Near");
    // The target is 2.5 units off, already in reach, so a correct approach has no distance to
    // cover.
    near.GetTransform().SetPosition(m_Boss->GetTransform().Position() + Vec3(0.0f, 0.0f, 2.5f));
    m_Boss->SetTargetEnemy(&near);
    const Vec3 start = m_Boss->GetTransform().Position();
    // Three updates are traced one by one: Idle to Approach, Approach to Attack with no kick
    // counted yet, then the first kick.
    m_Boss->ManagedUpdate();
    EXPECT_EQ(m_Boss->CurrState(), BossState::Approach);
    m_Boss->ManagedUpdate();
    EXPECT_EQ(m_Boss->CurrState(), BossState::Attack) << "the approach hands over at once";
    EXPECT_EQ(m_Boss->AttackCount(), 0);
    m_Boss->ManagedUpdate();
    EXPECT_EQ(m_Boss->AttackCount(), 1) << "the kick starts on the next frame";
    EXPECT_TRUE(Near(m_Boss->GetTransform().Position(), start)) << "no step towards a target in reach";
}

TEST_F(BossTest, ALevelChangeDuringTheFightKeepsTheOutcomeFixedAtGoalEntry) {
    Evolve(ForceType::Fire, 3);  // level 4: the character wins
    // Entering the goal fixes the outcome, so this must come after the rise to level 4 and before
    // the drop below.
    m_Player->OnEnterGoal(m_Player->GetSceneObject());
    ASSERT_FALSE(m_Boss->IsWin());
    // Opened after goal entry so that it holds just what the later level change logs; ElementsAre
    // then demands exactly one warning.
    engine::LogCapture log;
    Evolve(ForceType::Dark, 1);  // back to level 3 mid-fight
    EXPECT_FALSE(m_Boss->IsWin());
    ASSERT_EQ(m_Player->Exp()->Level(), 3);
    // Had the force switched to Dark, its rival Fire would be shown here instead.
    EXPECT_EQ(ShownBoss(), "Dark") << "a rival gate lowers the level, the force stays Fire";
    EXPECT_THAT(
        log.Texts(LogLevel::Warning),
        ElementsAre("Boss 'Boss': the player's level changed to 3 during the goal fight; the outcome stays"));
}

TEST_F(BossTest, AMissingModelGroupIsReportedAndTheShownModelStays) {
    // Moves the boss off its starting Fire look first; otherwise a model that wrongly stayed or
    // changed could not be told apart below.
    m_Boss->OnChangedPlayerLevel(ForceType::Fairy, 2);
    ASSERT_EQ(ShownBoss(), "Poison");
    // This is a copy, so the emptied slot reaches the boss only through SetModelGroups.
    auto groups = m_Boss->ModelGroups();
    groups[1].Reset();  // no Fire boss
    m_Boss->SetModelGroups(groups);
    engine::LogCapture log;
    m_Boss->OnChangedPlayerLevel(ForceType::Dark, 2);
    // The force still advances to Fire although the model cannot, so the two differ from here on.
    EXPECT_EQ(m_Boss->ForceType(), ForceType::Fire);
    EXPECT_EQ(ShownBoss(), "Poison") << "never an invisible boss";
    EXPECT_THAT(log.Texts(LogLevel::Error),
                ElementsAre("Boss 'Boss' has no model group for ForceType Fire; the model shown stays"));
}

TEST_F(BossTest, ADestroyedBossNoLongerListensToThePlayer) {
    ForceExperiencePoint* exp = m_Player->Exp();
    // Counted before the destruction, so the check below finds exactly one handler gone and the
    // others kept.
    const std::size_t listeners = exp->OnChangedLevelAction.HandlerCount();
    engine::Destroy(m_Boss->GetSceneObject());
    // The frame lets the requested destruction finish before the handlers are counted again.
    Frame();
    EXPECT_EQ(exp->OnChangedLevelAction.HandlerCount(), listeners - 1);
    engine::LogCapture log;
    Evolve(ForceType::Fire, 1);
    EXPECT_THAT(log.Texts(LogLevel::Error), IsEmpty());
}

TEST_F(BossTest, EveryShippedBossIsFarBiggerThanTheTopCharacterOfItsForceAndPlaysEveryState) {
    const auto& groups = m_Boss->ModelGroups();
    ASSERT_EQ(groups.size(), 7u) << "one slot per force type";
    const auto& characters = m_Player->ModelChanger()->ModelGroups();
    for (ForceType force : {ForceType::Fire, ForceType::Dark, ForceType::Fairy, ForceType::Poison}) {
        SCOPED_TRACE(engine::EnumToString(force));
        // Both group lists are indexed by the force's enum value, so the same index pairs a boss
        // with the character of its own force.
        const auto i = static_cast<std::size_t>(force);
        ASSERT_TRUE(groups[i]);
        ASSERT_EQ(groups[i]->Models().size(), 1u);
        const PlayerModel& boss = *groups[i]->Models()[0];
        // The last model in a character's group is taken as its top level.
        const PlayerModel& top = *characters[i]->Models().back();
        // The margin is a ratio: a character 2 units high needs a boss of more than 3.2.
        EXPECT_GT(Height(boss), 1.6f * Height(top));
        const engine::Animator* animator = boss.Animatable()->Animator();
        ASSERT_NE(animator, nullptr);
        for (const char* state : {"Idle", "Run", "Kick", "Rebellion", "Fall", "Win"})
            EXPECT_TRUE(animator->HasState(engine::Animator::StringToHash(state))) << state;
    }
    // These three slots must exist but stay empty; with the four above they account for all seven.
    for (ForceType force : {ForceType::Nomal, ForceType::Robot, ForceType::Monster})
        EXPECT_FALSE(groups[static_cast<std::size_t>(force)]) << "no boss takes this force";
}

}  // namespace
}  // namespace forcerun::test

// The shipped character on a laid course: its set-up, the first frame of the run, model changes
// with their effects, the goal outcome fixed from the level, and the fight both sides play out.

#include "PlayerFightSupport.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/camera/StageBackgroundColorChanger.h"
#include "game/camera/StageBackgroundColorParam.h"

#include <gmock/gmock.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace forcerun::test {
namespace {

using engine::Animator;
using engine::LogLevel;
using engine::Vec3;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using EffectType = EffectParam::EffectType;
using ForceType = GameDefine::ForceType;
using State = PlayerAnimator::State;
using Fight = PlayerGoalProduction::State;
using BossState = Boss::State;

// The fixture for the character's tests. It adds one check to the fight world's stage, and the two
// parameterised suites below derive from it, so they start from the same stage and share the
// check.
class PlayerTest : public FightWorld {
protected:
    void SetUp() override { SetUpStage(); }

    /// Every animator of the character was last asked for `state`.
    ::testing::AssertionResult AllAsked(State state) const {
        const auto& animators = m_Player->Animatables();
        // The count comes first because the loop below would pass on an empty list. 35 is seven
        // force types times five levels, so hidden models are checked as well as the shown one.
        if (animators.size() != 35)
            return ::testing::AssertionFailure() << animators.size() << " animators, expected 35";
        for (const auto& a : animators) {
            if (a->PrevState() != state)
                return ::testing::AssertionFailure() << a->GetSceneObject().Path() << " was asked for "
                                                     << engine::EnumToString(a->PrevState());
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(PlayerTest, InitShowsTheFirstNomalModelIdlingAndWaitsForPlay) {
    EXPECT_EQ(ShownModel(), "Nomal 1");
    EXPECT_TRUE(AllAsked(State::Idle)) << "Rebellion restarted, then Idle asked for";
    EXPECT_EQ(m_Player->Exp()->ForceType(), ForceType::Nomal);
    EXPECT_EQ(m_Player->Exp()->Level(), 1);
    EXPECT_FALSE(m_Player->IsGoal());
    EXPECT_TRUE(m_Player->CanInput());
    // With the driver stopped, the following frame must leave the speed at zero. Without this line
    // the first frame would already start the run.
    m_Driver->running = false;
    Frame();
    EXPECT_THAT(TakePlayedTypes(), IsEmpty()) << "Nomal has no power-up effect";
    EXPECT_EQ(m_Player->CurrMoveSpeed(), 0.0f) << "nothing runs before play";
}

TEST_F(PlayerTest, TheFirstFrameOfTheRunStartsTheRunOnceAndSendsATenthOfTheSpeed) {
    const int speedHash = Animator::StringToHash("Speed");
    // Group 0, model 0 is the first Nomal model, the one on show at the start. Its animator is
    // read directly to see what the character really sends to it.
    const Animator& shown =
        *m_Player->ModelChanger()->ModelGroups()[0]->Models()[0]->Animatable()->Animator();
    Frame();
    const float speed = m_Player->CurrMoveSpeed();
    // The speed grows by 10 per second, so one frame of 1/60 s brings it to about 0.1667, and the
    // Speed parameter checked below is then about 0.0167.
    EXPECT_NEAR(speed, 10.0f / 60.0f, 1e-5f);
    EXPECT_TRUE(AllAsked(State::Run));
    ASSERT_TRUE(shown.IsInTransition());
    EXPECT_EQ(shown.NextStateHash(), Animator::StringToHash("Run"));
    EXPECT_FLOAT_EQ(shown.GetFloat(speedHash), speed / 10.0f);
    // The progress is kept so that the next frame can be compared with it. If Run were asked for
    // again with a fresh fade on each frame, the progress would fall back and not be strictly
    // greater.
    const float progress = shown.TransitionProgress();
    Frame();
    EXPECT_GT(shown.TransitionProgress(), progress) << "the run's cross-fade is not started again";
    EXPECT_FLOAT_EQ(shown.GetFloat(speedHash), m_Player->CurrMoveSpeed() / 10.0f);
    // With the two frames above this makes 72, or 1.2 s. Unlimited growth would give 72 * 10/60 =
    // 12, so reading 10 afterwards also proves that the speed is capped.
    for (int i = 0; i < 70; ++i)
        Frame();
    EXPECT_FLOAT_EQ(m_Player->CurrMoveSpeed(), 10.0f) << "the designer speed after a second";
    EXPECT_FLOAT_EQ(shown.GetFloat(speedHash), 1.0f);
}

TEST_F(PlayerTest, AModelChangeShowsTheLevelsModelWithItsForcesPowerUpAndRestartsRebellion) {
    // One model change: the force and level asked for, the name of the model that must then be
    // shown, and the effects that must have been played. An empty list means that no effect is
    // expected.
    struct Case {
        ForceType force;
        int level;
        const char* shown;
        std::vector<EffectType> effects;
    };
    const std::vector<Case> cases{
        {ForceType::Fire, 3, "Fire 3", {EffectType::MonsterPowerUp}},
        {ForceType::Poison, 1, "Poison 1", {EffectType::MonsterPowerUp}},
        {ForceType::Monster, 5, "Monster 5", {EffectType::MonsterPowerUp}},
        {ForceType::Dark, 2, "Dark 2", {EffectType::RobotPowerUp}},
        {ForceType::Fairy, 4, "Fairy 4", {EffectType::RobotPowerUp}},
        {ForceType::Robot, 2, "Robot 2", {EffectType::RobotPowerUp}},
        {ForceType::Nomal, 1, "Nomal 1", {}},
    };
    m_Driver->running = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Run is asked for first so that the Rebellion check below cannot pass on the state left
        // by the previous case.
        m_Player->SetAnimationState(State::Run);
        m_Player->ChangeModel(c.force, c.level);
        Frame();
        EXPECT_EQ(ShownModel(), c.shown);
        EXPECT_TRUE(AllAsked(State::Rebellion));
        // The full records are copied before the types are taken, because the positions are still
        // needed after that call.
        const std::vector<PlayedEffect> played = m_Played;
        EXPECT_EQ(TakePlayedTypes(), c.effects);
        for (const PlayedEffect& e : played)
            EXPECT_TRUE(Near(e.position, m_Player->GetTransform().Position())) << "on the character";
    }
    // The effect travels with the character.
    m_Player->ChangeModel(ForceType::Fire, 2);
    // One match in the pool is enough: an instance that is active and has the character's own
    // transform as its parent. Other pooled instances may be idle or hang elsewhere, hence the or
    // over all of them.
    bool parented = false;
    for (const auto& ref : m_Effects->PoolEffect().at(EffectType::MonsterPowerUp))
        parented |=
            ref->GetSceneObject().ActiveSelf() && ref->GetTransform().Parent() == &m_Player->GetTransform();
    EXPECT_TRUE(parented);
}

TEST_F(PlayerTest, ALevelOrForceChangeSwitchesTheModelAndFadesTheStageColour) {
    // The changer is created before the first evolution, so it is already in the scene when the
    // force changes.
    auto* changer = engine::SceneObject::Create("StageColor")->AddComponent<StageBackgroundColorChanger>();
    m_Driver->running = false;
    // The second argument is the number of levels gained, not the level to reach: from level 1,
    // one step leads to Dark 2, and the next call leads to Dark 3.
    Evolve(ForceType::Dark, 1);
    EXPECT_EQ(ShownModel(), "Dark 2");
    EXPECT_TRUE(changer->IsChangingColor()) << "the colour fades rather than jumps";
    Evolve(ForceType::Dark, 1);
    EXPECT_EQ(ShownModel(), "Dark 3");
    // 31 frames of 1/60 s are about 0.517 s, one frame more than the half second of the fade, so
    // the check does not hang on rounding at the exact end. The colour expected is that of level
    // 3, the later of the two changes.
    for (int i = 0; i < 31; ++i)
        Frame();
    auto param = engine::Assets::Load<StageBackgroundColorParam>("params/StageBackgroundColorParam");
    const engine::Rgba32 expected = param->GetBackgroundColor(ForceType::Dark, 3);
    EXPECT_FALSE(changer->IsChangingColor()) << "0.5 s";
    EXPECT_EQ(changer->Color(), expected);
}

// One run to the goal: the force and level the character arrives with, whether it must win, and
// which boss model must stand against it.
struct OutcomeCase {
    ForceType force;
    int level;
    bool wins;
    ForceType boss;  // the model the boss shows at the goal
};

class PlayerOutcome : public PlayerTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(PlayerOutcome, TheGoalFightEndsInTheOutcomeTheLevelFixedAtGoalEntry) {
    const OutcomeCase& c = GetParam();
    // The character starts as Nomal at level 1, so the Nomal case needs no evolution. The others
    // gain level - 1 steps: Fire 4 is 1 + 3.
    if (c.force != ForceType::Nomal)
        Evolve(c.force, c.level - 1);
    // These two are preconditions. If the set-up missed the wanted force or level, the outcome
    // checked below would say nothing about the case.
    ASSERT_EQ(m_Player->Exp()->Level(), c.level);
    ASSERT_EQ(m_Player->Exp()->ForceType(), c.force);
    // The boss model must already fit the force before the run begins, and the same check after
    // the fight shows that it did not change on the way.
    EXPECT_EQ(ShownBoss(), engine::EnumToString(c.boss));
    int goalEvents = 0;
    m_Player->OnGoalAction.Add([&goalEvents] { ++goalEvents; });

    ASSERT_TRUE(RunToOutcome()) << "the run reaches the goal and the fight ends";
    EXPECT_EQ(goalEvents, 1);
    // Both flags are checked because they are separate answers: before the fight has ended neither
    // is expected to be set, so one being false does not prove that the other is true.
    EXPECT_EQ(m_Player->IsWin(), c.wins);
    EXPECT_EQ(m_Player->IsLose(), !c.wins);
    EXPECT_FALSE(m_Player->CanInput());
    EXPECT_EQ(m_Boss->IsWin(), !c.wins) << "exactly one side wins";
    // The boss's kick is the slower one: when the character's half ends, the boss has started
    // its own ending (the main game stops updating it then).
    const Boss::State bossEnding = c.wins ? BossState::Lose : BossState::Win;
    // None is accepted too, since the boss may have finished its ending by the time the
    // character's half is over.
    EXPECT_TRUE(m_Boss->CurrState() == bossEnding || m_Boss->CurrState() == BossState::None)
        << engine::EnumToString(m_Boss->CurrState());
    EXPECT_EQ(ShownBoss(), engine::EnumToString(c.boss));
    EXPECT_EQ(m_Player->GoalProduction()->AttackCount(), 2);
    EXPECT_EQ(m_Boss->AttackCount(), 2);
}

// Most forces run at level 3 and level 4, the two sides of the limit between losing and winning.
// Monster uses 3 and 5, which also covers the highest level, and Nomal appears only at level 1.
INSTANTIATE_TEST_SUITE_P(LevelThreeLosesLevelFourWins, PlayerOutcome,
                         ::testing::Values(OutcomeCase{ForceType::Nomal, 1, false, ForceType::Fire},
                                           OutcomeCase{ForceType::Fire, 3, false, ForceType::Dark},
                                           OutcomeCase{ForceType::Fire, 4, true, ForceType::Dark},
                                           OutcomeCase{ForceType::Dark, 3, false, ForceType::Fire},
                                           OutcomeCase{ForceType::Dark, 4, true, ForceType::Fire},
                                           OutcomeCase{ForceType::Fairy, 3, false, ForceType::Poison},
                                           OutcomeCase{ForceType::Fairy, 4, true, ForceType::Poison},
                                           OutcomeCase{ForceType::Poison, 3, false, ForceType::Fairy},
                                           OutcomeCase{ForceType::Poison, 4, true, ForceType::Fairy},
                                           OutcomeCase{ForceType::Robot, 3, false, ForceType::Fire},
                                           OutcomeCase{ForceType::Robot, 4, true, ForceType::Fire},
                                           OutcomeCase{ForceType::Monster, 3, false, ForceType::Fire},
                                           OutcomeCase{ForceType::Monster, 5, true, ForceType::Fire}),
                         [](const auto& test) {
                             // This builds names such as FireLevel3. GoogleTest needs names that
                             // are unique within the suite, so two cases may not share both force
                             // and level.
                             return engine::EnumToString(test.param.force) + "Level" +
                                    std::to_string(test.param.level);
                         });

/// Consecutive repeats dropped: the states a machine went through.
template <class E>
std::vector<std::string> Path(const std::vector<E>& frames) {
    std::vector<std::string> path;
    for (E state : frames) {
        const std::string name = engine::EnumToString(state);
        // Only the last entry is compared, so a state that comes back later is kept: Approach,
        // Approach, Attack, Approach becomes Approach, Attack, Approach.
        if (path.empty() || path.back() != name)
            path.push_back(name);
    }
    return path;
}

// One fight: the force and level the character arrives with, and the effect that each of its two
// kicks must end in.
struct FightCase {
    ForceType force;
    int level;
    EffectType effect;
};

class PlayerFight : public PlayerTest, public ::testing::WithParamInterface<FightCase> {};

TEST_P(PlayerFight, BothSidesPlayTheirStatesInOrderAndEachOfTheCharactersKicksEndsInItsEffect) {
    const FightCase& c = GetParam();
    Evolve(c.force, c.level - 1);
    const bool wins = c.level >= 4;
    while (!m_Player->IsGoal() && m_Frame < 600)
        Frame();
    ASSERT_TRUE(m_Player->IsGoal());
    m_Played.clear();

    std::vector<Fight> player;
    std::vector<BossState> boss;
    std::vector<int> kickEnds;  // frames on which a kick of the character handed over
    std::vector<Vec3> kickEffectAt;
    float kickTime = 0.0f;
    std::vector<float> kickDurations;
    while (!m_Player->IsWin() && !m_Player->IsLose() && m_Frame < 1200) {
        const Fight before = m_Player->GoalProduction()->CurrState();
        Frame();
        const Fight after = m_Player->GoalProduction()->CurrState();
        player.push_back(after);
        boss.push_back(m_Boss->CurrState());
        const bool kicking = before == Fight::Attack || before == Fight::Attack2;
        if (kicking)
            kickTime += 1.0f / 60.0f;
        if (kicking && after != before) {
            kickEnds.push_back(m_Frame);
            kickDurations.push_back(kickTime - 1.0f / 60.0f);  // the start frame counts no time
            kickTime = 0.0f;
            const engine::Transform& t = m_Player->GetTransform();
            kickEffectAt.push_back(t.Position() + t.Forward() * 1.5f + t.Up() * 2.75f);
        }
    }
    ASSERT_TRUE(m_Player->IsWin() || m_Player->IsLose());
    while (!m_Boss->IsEnd() && m_Frame < 1400) {
        Frame();
        boss.push_back(m_Boss->CurrState());
    }

    const char* outcome = wins ? "Win" : "Lose";
    const char* bossOutcome = wins ? "Lose" : "Win";
    EXPECT_THAT(Path(player),
                ElementsAre("Approach", "Attack", "Recoil", "Approach", "Attack2", outcome, "None"));
    EXPECT_THAT(Path(boss),
                ElementsAre("Approach", "Attack", "Recoil", "Approach", "Attack2", bossOutcome, "None"))
        << "the boss left Idle on the first frame after goal entry";

    ASSERT_EQ(kickEnds.size(), 2u);
    for (float d : kickDurations) {
        EXPECT_GE(d, 0.45f - 1e-4f);
        EXPECT_LT(d, 0.45f + 1.0f / 60.0f);
    }
    // The character's effects come as its kicks hand over; the boss's blows show their own.
    std::vector<PlayedEffect> own;
    std::vector<PlayedEffect> bossBlows;
    for (const PlayedEffect& e : m_Played)
        (std::find(kickEnds.begin(), kickEnds.end(), e.frame) != kickEnds.end() ? own : bossBlows).push_back(e);
    ASSERT_EQ(own.size(), 2u) << "one effect per kick of the character";
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(own[i].type, c.effect);
        EXPECT_EQ(own[i].frame, kickEnds[i]) << "played as the kick hands over";
        EXPECT_TRUE(Near(own[i].position, kickEffectAt[i]));
    }
    EXPECT_EQ(bossBlows.size(), wins ? 1u : 2u)
        << "the boss lands both its kicks when it wins, only the first when it is felled first";
    for (const PlayedEffect& e : bossBlows)
        EXPECT_EQ(e.type, m_Boss->FightParam().BossHitEffect());
    EXPECT_EQ(m_Player->Animatables()[0]->PrevState(), wins ? State::Win : State::Fall);
}

// The shot belongs to Robot from level 3 on. Robot 2 shows that the force alone is not enough, and
// Monster 3 and Fire 4 show that the level alone is not either.
INSTANTIATE_TEST_SUITE_P(AttackEffects, PlayerFight,
                         ::testing::Values(FightCase{ForceType::Robot, 3, EffectType::AttackShot},
                                           FightCase{ForceType::Robot, 4, EffectType::AttackShot},
                                           FightCase{ForceType::Robot, 2, EffectType::AttackSmash},
                                           FightCase{ForceType::Fire, 4, EffectType::AttackSmash},
                                           FightCase{ForceType::Monster, 3, EffectType::AttackSmash}),
                         [](const auto& test) {
                             return engine::EnumToString(test.param.force) + "Level" +
                                    std::to_string(test.param.level);
                         });

TEST_F(PlayerTest, AfterTheGoalOnlyTheFightMovesTheCharacter) {
    while (!m_Player->IsGoal() && m_Frame < 600)
        Frame();
    ASSERT_TRUE(m_Player->IsGoal());
    PlayerMover& mover = *m_Player->Mover();
    EXPECT_FALSE(mover.IsAcceleration());
    // The distance at goal entry is kept and later compared exactly, since a mover that is no
    // longer driven must not change it at all.
    const float distance = mover.TravelDistance();
    // The finger lands and is dragged 200 to the right, then stays down for 20 frames, giving any
    // steering left over time to show.
    Down({270.0f, 300.0f});
    MoveTo({470.0f, 300.0f});
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(mover.TravelDistance(), distance) << "the course no longer drives it";
    EXPECT_EQ(mover.MoveX(), 0.0f) << "nor the finger";
    EXPECT_EQ(m_Player->GoalProduction()->CurrState(), Fight::Approach);
    // The mover's position stays where the course left it while the fight moves the transform. A
    // positive dot product means that the character is ahead of that point along its own facing.
    EXPECT_GT(glm::dot(m_Player->GetTransform().Position() - mover.CurrPosition(),
                       m_Player->GetTransform().Forward()),
              0.0f)
        << "it runs on towards the boss";
}

TEST_F(PlayerTest, ASecondGoalReportRaisesNothingAndKeepsTheOutcomeOfTheFirst) {
    // Three steps from level 1 reach level 4, the lowest winning level, so the first report fixes
    // a win.
    Evolve(ForceType::Fire, 3);
    ASSERT_EQ(m_Player->Exp()->Level(), 4);
    int goalEvents = 0;
    m_Player->OnGoalAction.Add([&goalEvents] { ++goalEvents; });
    // The goal is reported by hand with a plain object, so the number and moment of the reports
    // are under the test's control.
    engine::SceneObject& end = *engine::SceneObject::Create("EndPoint");
    m_Player->OnEnterGoal(end);
    EXPECT_EQ(goalEvents, 1);
    EXPECT_TRUE(m_Player->GoalProduction()->IsWin());
    // Goal entry must introduce the two sides to each other: each holds the other's object as its
    // target.
    EXPECT_EQ(m_Player->GoalProduction()->TargetEnemy(), &m_Boss->GetSceneObject());
    EXPECT_EQ(m_Boss->TargetEnemy(), &m_Player->GetSceneObject());

    // The level drops between two reports (an item past the goal): the outcome was fixed already.
    engine::LogCapture log;
    Evolve(ForceType::Dark, 2);
    // This is a precondition: the level must really have dropped below the winning limit, or the
    // second report could not tell a kept outcome from a newly computed one.
    ASSERT_LT(m_Player->Exp()->Level(), 4);
    m_Player->OnEnterGoal(end);
    EXPECT_EQ(goalEvents, 1);
    EXPECT_TRUE(m_Player->GoalProduction()->IsWin());
    EXPECT_FALSE(m_Boss->IsWin()) << "the boss keeps the matching outcome";
    ASSERT_TRUE(RunToOutcome());
    EXPECT_TRUE(m_Player->IsWin());
    EXPECT_FALSE(m_Player->IsLose());
    EXPECT_THAT(log.Texts(LogLevel::Error), IsEmpty());
}

TEST_F(PlayerTest, WithoutABossTheFixedOutcomeIsReportedWithOneErrorInsteadOfAFightForEver) {
    engine::Destroy(m_Boss->GetSceneObject());
    // The driver's reference is dropped along with the boss, and one frame passes before the log
    // is captured, so the errors counted below come from the goal and the fight.
    m_Driver->boss.Reset();
    Frame();
    engine::LogCapture log;
    Evolve(ForceType::Fairy, 3);
    ASSERT_TRUE(RunToOutcome());
    EXPECT_TRUE(m_Player->IsWin());
    const auto errors = log.Texts(LogLevel::Error);
    // Two components report the same lack once each: the character on entering the goal, then the
    // fight production when it settles the outcome. The size must hold before the entries are read
    // by index.
    ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0], "Player 'Player': no boss waits at the goal");
    EXPECT_EQ(errors[1],
              "PlayerGoalProduction 'Player': no boss to fight; the win is played without the fight");
}

TEST_F(PlayerTest, TheCoursesReceiversAllSitOnTheCollidersObjectAndGatesMarkThePassage) {
    engine::SceneObject& body = m_Player->GetSceneObject();
    ASSERT_NE(body.GetComponent<engine::Collider>(), nullptr);
    EXPECT_EQ(body.GetComponent<IGrowable>(), m_Player->Exp());
    auto* hit = body.GetComponent<IReactivableGimmickHit>();
    auto* exit = body.GetComponent<IReactivableExit>();
    auto* items = body.GetComponent<IItemGetter>();
    ASSERT_TRUE(hit != nullptr && exit != nullptr && items != nullptr);
    ASSERT_NE(body.GetComponent<IReactivableGoalEnter>(), nullptr);
    ASSERT_NE(body.GetComponent<IAnimatable>(), nullptr);

    engine::SceneObject& gate = *engine::SceneObject::Create("Gate");
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_TRUE(hit->OnHitGimmick(gate, GimmickParam::GimmickType::Gate, nullptr));
        EXPECT_TRUE(m_Player->IsPassingGimmick());
        exit->OnExitGimmick(gate, GimmickParam::GimmickType::Gate);
        EXPECT_FALSE(m_Player->IsPassingGimmick());
    }
    items->OnGetItem(ForceType::Fire);
    EXPECT_EQ(m_Player->Exp()->ForceType(), ForceType::Nomal) << "the pickup itself changes nothing";
    EXPECT_EQ(m_Player->Exp()->Exp(), 0);

    m_Player->OnEnterGoal(gate);
    const int expBefore = m_Player->Exp()->Exp();
    const ForceType forceBefore = m_Player->Exp()->ForceType();
    engine::LogCapture log;
    EXPECT_TRUE(hit->OnHitGimmick(gate, GimmickParam::GimmickType::Fire_Dark_Gate, nullptr))
        << "answered true after the goal as well";
    EXPECT_TRUE(m_Player->IsPassingGimmick());
    exit->OnExitGimmick(gate, GimmickParam::GimmickType::Fire_Dark_Gate);
    EXPECT_FALSE(m_Player->IsPassingGimmick());
    EXPECT_EQ(m_Player->Exp()->Exp(), expBefore) << "the answer itself changes nothing";
    EXPECT_EQ(m_Player->Exp()->ForceType(), forceBefore);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PlayerTest, TheFightKicksAtOnceInReachAndTheWinnerRunsOnFromItsFirstFrameThenCheers) {
    // The driver is stopped so that the machine advances only through the calls made here, one
    // update at a time.
    m_Driver->running = false;
    PlayerGoalProduction& fight = *m_Player->GoalProduction();
    engine::SceneObject& dummy = *engine::SceneObject::Create("Dummy");
    const Vec3 start = m_Player->GetTransform().Position();
    // Two units ahead lies within kicking reach, which is what lets the first update leave
    // Approach without moving.
    dummy.GetTransform().SetPosition(start + Vec3(0.0f, 0.0f, 2.0f));
    fight.SetTargetEnemy(&dummy);
    fight.SetWin(true);
    Frame();  // a frame's delta for the machine below
    const float dt = engine::Time::DeltaTime();

    fight.ManagedUpdate();
    EXPECT_EQ(fight.CurrState(), Fight::Attack) << "in reach: the approach hands over at once";
    EXPECT_TRUE(Near(m_Player->GetTransform().Position(), start)) << "without a step";
    fight.ManagedUpdate();
    EXPECT_EQ(fight.AttackCount(), 1) << "the kick starts on the next frame";

    while (fight.CurrState() != Fight::Win)
        fight.ManagedUpdate();
    // The frame that entered Win was a kick's; the next one is Win's entry and already moves.
    const Vec3 before = m_Player->GetTransform().Position();
    fight.ManagedUpdate();
    const Vec3 step = m_Player->GetTransform().Position() - before;
    // The winner runs at 10 * 1.5 = 15 units per second, so a frame of 1/60 s moves it 0.25 along
    // its facing.
    EXPECT_TRUE(Near(step, m_Player->GetTransform().Forward() * 10.0f * 1.5f * dt));
    EXPECT_TRUE(AllAsked(State::Run));
    float counted = 0.0f;
    int later = 0;
    // The updates needed are found by adding the same delta in floats until half a second is
    // reached. A fixed 30 could be one off through rounding.
    while (counted < 0.5f) {
        counted += dt;
        ++later;
    }
    // The loop starts at 1 and so makes one update fewer than needed. The entry frame above
    // counted no time, which leaves the very next update to complete the half second.
    for (int i = 1; i < later; ++i)
        fight.ManagedUpdate();
    EXPECT_FALSE(fight.IsEnd()) << "one frame before half a second is counted";
    fight.ManagedUpdate();
    EXPECT_TRUE(fight.IsEnd());
    EXPECT_EQ(fight.CurrState(), Fight::None);
    EXPECT_TRUE(AllAsked(State::Win));
}

TEST_F(PlayerTest, ReleaseStopsFollowingTheExperience) {
    m_Driver->running = false;
    // The pointer is taken before the release because the character gives out null afterwards,
    // while the experience object itself is still used below.
    ForceExperiencePoint* exp = m_Player->Exp();
    m_Player->Release();
    EXPECT_EQ(m_Player->Exp(), nullptr);
    // The experience is raised directly. Its level must go from 1 to 2 while the shown model
    // stays, which proves that only the link between them was cut.
    exp->Evolution(ForceType::Fire);
    EXPECT_EQ(exp->Level(), 2);
    EXPECT_EQ(ShownModel(), "Nomal 1") << "the model no longer follows";
}

}  // namespace
}  // namespace forcerun::test

// How the shipped goal fight ends on the ground: every blow shows where it lands, the loser is
// thrown back as it falls, and the winner's run on stops short of it, so the two bodies never
// stand inside each other, whichever side wins.

#include "../player/PlayerFightSupport.h"

#include "engine/core/Time.h"
#include "engine/physics/Colliders.h"
#include "game/player/GoalFightSteps.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace forcerun::test {
namespace {

using engine::Vec3;
using ForceType = GameDefine::ForceType;

/// An upright capsule collider in the world: its axis from `low` to `high` and its radius.
struct WorldCapsule {
    Vec3 low;
    Vec3 high;
    float radius;
};

WorldCapsule CapsuleOf(const engine::SceneObject& object) {
    const auto* capsule = object.GetComponent<engine::CapsuleCollider>();
    EXPECT_NE(capsule, nullptr) << object.Name() << " has a body";
    if (capsule == nullptr)
        return {};
    const engine::Transform& t = object.GetTransform();
    const Vec3 scale = glm::abs(t.LossyScale());
    const float radius = capsule->Radius() * std::max(scale.x, scale.z);
    const float half = std::max(capsule->Height() * scale.y * 0.5f - radius, 0.0f);
    const Vec3 centre = t.TransformPoint(capsule->Center());
    return {centre - Vec3(0.0f, half, 0.0f), centre + Vec3(0.0f, half, 0.0f), radius};
}

/// How far apart two upright capsules' surfaces are; below 0 they overlap.
float Clearance(const WorldCapsule& a, const WorldCapsule& b) {
    const float across = glm::length(glm::vec2(a.low.x - b.low.x, a.low.z - b.low.z));
    const float above = std::max({0.0f, b.low.y - a.high.y, a.low.y - b.high.y});
    return std::sqrt(across * across + above * above) - a.radius - b.radius;
}

struct Outcome {
    const char* name;
    int gates;  // Fire doorways before the goal: 3 reach level 4
    bool isWin;
    int blows;  // the character's two, the boss's first, and its second only when it wins
};

class GoalFightLanding : public FightWorld, public ::testing::WithParamInterface<Outcome> {
protected:
    void SetUp() override { SetUpStage(); }

    float BodiesClearance() const {
        return Clearance(CapsuleOf(m_Player->GetSceneObject()), CapsuleOf(m_Boss->GetSceneObject()));
    }
};

TEST_P(GoalFightLanding, TheBodiesNeverOverlapAndTheLoserIsThrownBackAsItFalls) {
    const Outcome c = GetParam();
    Evolve(ForceType::Fire, c.gates);
    while (!m_Player->IsGoal() && m_Frame < 600)
        Frame();
    ASSERT_TRUE(m_Player->IsGoal());
    TakePlayedTypes();

    const engine::Transform& loser = c.isWin ? m_Boss->GetTransform() : m_Player->GetTransform();
    const engine::Transform& winner = c.isWin ? m_Player->GetTransform() : m_Boss->GetTransform();
    const auto falling = [&] {
        return c.isWin ? m_Boss->CurrState() == Boss::State::Lose
                       : m_Player->GoalProduction()->CurrState() == PlayerGoalProduction::State::Lose;
    };
    float closest = 1e9f;
    Vec3 fallStart{0.0f};
    Vec3 awayFromWinner{0.0f};
    bool sawFall = false;
    // Both sides to their end, further than the main flow updates the boss.
    for (int i = 0; i < 600 && !(m_Player->GoalProduction()->IsEnd() && m_Boss->IsEnd()); ++i) {
        Frame();
        closest = std::min(closest, BodiesClearance());
        if (falling() && !sawFall) {
            sawFall = true;
            fallStart = loser.Position();
            awayFromWinner = loser.Position() - winner.Position();
            awayFromWinner.y = 0.0f;
            awayFromWinner = glm::normalize(awayFromWinner);
        }
    }
    ASSERT_TRUE(m_Player->GoalProduction()->IsEnd() && m_Boss->IsEnd());
    EXPECT_EQ(m_Player->IsWin(), c.isWin);
    ASSERT_TRUE(sawFall);

    EXPECT_GT(closest, 0.0f) << "their colliders overlapped during the fight";
    const float gap = m_Boss->FightParam().StandOffGap();
    EXPECT_GE(BodiesClearance(), gap - 1e-3f) << "the winner keeps its distance at the end";

    // The fall threw the loser the whole knock-back distance, straight away from the winner.
    const Vec3 thrown = loser.Position() - fallStart;
    EXPECT_NEAR(glm::length(thrown), m_Boss->FightParam().KnockBackDistance(), 1e-3f);
    EXPECT_NEAR(glm::dot(glm::normalize(thrown), awayFromWinner), 1.0f, 1e-4f);

    // Every blow that landed showed its effect.
    EXPECT_EQ(static_cast<int>(TakePlayedTypes().size()), c.blows);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, GoalFightLanding,
                         ::testing::Values(Outcome{"CharacterWins", 3, true, 3},
                                           Outcome{"BossWins", 0, false, 4}),
                         [](const auto& param) { return std::string(param.param.name); });

class GoalFightStepsTest : public FightWorld {};

TEST_F(GoalFightStepsTest, TheRunOnStopsAtTheGivenDistanceAndNeverStepsCloser) {
    engine::SceneObject& runner = *engine::SceneObject::Create("Runner");
    Frame();  // a frame's delta
    const float dt = engine::Time::DeltaTime();
    struct Case {
        float startZ;  // the one to keep away from stands at z = 0, the runner faces +z
        float speed;
        float expectedZ;
    };
    const std::vector<Case> cases{
        {-10.0f, 60.0f, -10.0f + 60.0f * dt},  // far: the whole step
        {-2.5f, 60.0f, -2.0f},                 // the step would cross the line: stops on it
        {-2.0f, 60.0f, -2.0f},                 // on the line: no closer
        {-1.0f, 60.0f, -1.0f},                 // inside already: stands
        {1.0f, 60.0f, 1.0f + 60.0f * dt},      // past it and moving away: free
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startZ);
        runner.GetTransform().SetPosition(Vec3(0.0f, 0.0f, c.startZ));
        GoalFightSteps::RunOn(runner.GetTransform(), c.speed, Vec3(0.0f, 3.0f, 0.0f), 2.0f);
        EXPECT_NEAR(runner.GetTransform().Position().z, c.expectedZ, 1e-4f);
    }
}

}  // namespace
}  // namespace forcerun::test

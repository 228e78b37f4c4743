// Rigid bodies: falling and resting, instant velocity changes, constraints and settings changed
// at run time, kinematic and static colliders following their transforms, copies.

#include "PhysicsTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <gmock/gmock.h>

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(PhysicsTest, SphereFallingOntoABoxComesToRestOnIt) {
    // A box centred at -0.5 and 1 high has its top at y = 0, so a ball of radius 0.5 rests with
    // its centre at 0.5.
    SceneObject* ground = StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject* ball = Ball("Ball", {0, 3, 0});
    Step(20);
    const float y20 = ball->GetTransform().Position().y;
    // Free fall for 20 steps of 1/60 s: about 3 − g t² / 2 = 2.45 (semi-implicit Euler: 2.43).
    EXPECT_NEAR(y20, 2.43f, 0.03f);
    // After 20 steps the speed is 9.81 · 20 / 60 = 3.27 downwards.
    EXPECT_LT(BodyOf(*ball).Velocity().y, -3.0f);

    // The ground is reached at step 44 of 180, which leaves more than two seconds to settle.
    Step(160);
    const Vec3 rest = ball->GetTransform().Position();
    EXPECT_NEAR(rest.y, 0.5f, 0.02f);
    EXPECT_NEAR(rest.x, 0.0f, 1e-3f);
    EXPECT_NEAR(rest.z, 0.0f, 1e-3f);
    EXPECT_LT(glm::length(BodyOf(*ball).Velocity()), 0.05f);

    // The ball sinks below y = 0.5 in step 43 (y = 3 - g dt² n (n + 1) / 2); Bullet finds
    // contacts at the start of a step, so step 44 reports it. Once, though it stays in contact.
    EXPECT_THAT(RecorderOf(*ball).events, ElementsAre("contact Ground @44"));
    EXPECT_THAT(RecorderOf(*ground).events, ElementsAre("contact Ball @44"));
    // EXPECT_THAT does not stop the test, so at() is used: with no report it throws and fails the
    // test instead of reading past the end.
    const Collision& onBall = RecorderOf(*ball).collisions.at(0);
    EXPECT_EQ(onBall.rigidbody, nullptr) << "the ground is static";
    EXPECT_EQ(onBall.collider, ground->GetComponent<BoxCollider>());
    ASSERT_FALSE(onBall.contacts.empty());
    EXPECT_NEAR(onBall.contacts[0].normal.y, 1.0f, 1e-3f) << "from the ground towards the ball";
    EXPECT_NEAR(onBall.contacts[0].point.y, 0.0f, 0.1f);
    // At impact the ball falls at about 43 · 9.81 / 60 = 7.0, so the reported velocity has to be
    // the one from before the contact stopped it.
    EXPECT_LT(onBall.relativeVelocity.y, -5.0f) << "the ball's speed as it hit";
}

// The expected speed is the kick itself for VelocityChange, whatever the mass, and the kick
// divided by the mass for Impulse: 5 / 4 = 1.25.
struct KickCase {
    const char* name;
    ForceMode mode;
    float mass;
    Vec3 kick;
    float expectedSpeed;
};

class KickTest : public PhysicsTest, public ::testing::WithParamInterface<KickCase> {};

TEST_P(KickTest, InstantChangeMovesTheBodyAtTheExpectedSpeed) {
    const KickCase& c = GetParam();
    SceneObject* piece = Ball("Piece", {0, 0, 0}, 0.5f, c.mass);
    Rigidbody& body = BodyOf(*piece);
    // With gravity and drag off nothing else changes the velocity, so 60 steps of 1/60 s must
    // carry the body exactly as far as its speed says.
    body.SetUseGravity(false);
    body.SetDrag(0.0f);
    body.AddForce(c.kick, c.mode);
    EXPECT_NEAR(body.Velocity().z, c.expectedSpeed, 1e-4f) << "at once, before any step";
    Step(60);
    EXPECT_NEAR(body.Velocity().z, c.expectedSpeed, 1e-3f);
    EXPECT_NEAR(piece->GetTransform().Position().z, c.expectedSpeed, 1e-3f) << "one second later";
    EXPECT_NEAR(piece->GetTransform().Position().y, 0.0f, 1e-5f);
}

// Masses from 0.01 to 250 with the same result show that VelocityChange ignores mass. The lambda
// turns the name field into the test's suffix, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, KickTest,
    ::testing::Values(KickCase{"VelocityChangeLight", ForceMode::VelocityChange, 0.01f, {0, 0, 5}, 5.0f},
                      KickCase{"VelocityChangeUnit", ForceMode::VelocityChange, 1.0f, {0, 0, 5}, 5.0f},
                      KickCase{"VelocityChangeHeavy", ForceMode::VelocityChange, 250.0f, {0, 0, 5}, 5.0f},
                      KickCase{"ImpulseDividesByMass", ForceMode::Impulse, 4.0f, {0, 0, 5}, 1.25f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsTest, ABodySlowerThanItsSleepThresholdsRestsAfterHalfASecond) {
    // Drifting at 1 unit a second with nothing in the way: above Bullet's own 0.8, below 1.5.
    struct Case {
        float linear;
        float angular;
        bool sleeps;
    };
    for (const Case c : {Case{0.8f, 1.0f, false}, Case{1.5f, 2.5f, true}}) {
        SCOPED_TRACE(c.linear);
        SceneObject* ball = Ball("Drifter", {0, 3, 0});
        Rigidbody& body = BodyOf(*ball);
        body.SetUseGravity(false);
        body.SetSleepThresholds(c.linear, c.angular);
        EXPECT_FLOAT_EQ(body.SleepThreshold(), c.linear);
        Step();
        body.SetVelocity({1.0f, 0.0f, 0.0f});
        Step(45);  // over the half second a body must stay slow
        EXPECT_EQ(body.IsSleeping(), c.sleeps);
        Destroy(*ball);
        Step();
    }
}

TEST_F(PhysicsTest, ForceActsOverTheNextStepInProportionToMass) {
    SceneObject* piece = Ball("Piece", {0, 0, 0}, 0.5f, 2.0f);
    Rigidbody& body = BodyOf(*piece);
    body.SetUseGravity(false);
    body.AddForce({0, 0, 120}, ForceMode::Force);  // 60 per unit of mass, for 1/60 s
    Step();
    EXPECT_NEAR(body.Velocity().z, 1.0f, 1e-4f);
    Step();
    EXPECT_NEAR(body.Velocity().z, 1.0f, 1e-4f) << "a force lasts one step";
}

TEST_F(PhysicsTest, SlabFreedAtRunTimeFallsAndFliesOff) {
    // A wall slab: still, without gravity, fully constrained and without an enabled collider,
    // then freed, made lighter, given gravity and a push, as a break does.
    SceneObject* slab = SceneObject::Create("Slab");
    slab->GetTransform().SetPosition({0, 5, 0});
    auto* body = slab->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetConstraints(RigidbodyConstraints::FreezeAll);
    auto* collider = slab->AddComponent<BoxCollider>();
    collider->SetEnabled(false);
    // This push hits a fully frozen body and must leave nothing behind. Were it stored, the slab
    // would fly off at 10 after being freed and reach z = 5, not the 2.5 expected below.
    body->AddForce({0, 0, 5}, ForceMode::VelocityChange);
    Step(30);
    EXPECT_EQ(slab->GetTransform().Position(), Vec3(0, 5, 0)) << "frozen";

    collider->SetEnabled(true);
    body->SetConstraints(RigidbodyConstraints::None);
    body->SetMass(0.5f);
    body->SetUseGravity(true);
    body->AddForce({0, 0, 5}, ForceMode::VelocityChange);
    Step(30);
    const Vec3 p = slab->GetTransform().Position();
    // 5 units a second for half a second. The mass of 0.5 set before the push must not alter it.
    EXPECT_NEAR(p.z, 2.5f, 0.01f);
    // The formula gives 3.77 and stepping gives 3.73, since each step adds its speed before
    // moving; the tolerance covers the difference.
    EXPECT_NEAR(p.y, 5.0f - 0.5f * 9.81f * 0.25f, 0.05f);
    // The collider was disabled until half way through, and must still end up attached to the body
    // on its own object.
    EXPECT_EQ(collider->AttachedRigidbody(), body);
}

TEST_F(PhysicsTest, ACopyPushedAndGivenItsColliderInItsFirstFrameFliesAndLands) {
    // As a wall piece is made: a copy of a live body, its collider switched on, its constraints
    // freed and a velocity change, all before any step has seen it.
    StaticBox("Ground", {0, -0.5f, 0}, {40, 1, 40});
    SceneObject* slab = SceneObject::Create("Slab");
    slab->GetTransform().SetPosition({0, 2, 0});
    auto* slabBody = slab->AddComponent<Rigidbody>();
    slabBody->SetConstraints(RigidbodyConstraints::FreezeAll);
    slab->AddComponent<BoxCollider>()->SetEnabled(false);
    // The step makes the original live in the physics world first, so the copy is taken from a
    // body that has already been simulated.
    Step();
    SceneObject* copy = Instantiate(*slab);
    auto* body = copy->GetComponent<Rigidbody>();
    copy->GetComponent<BoxCollider>()->SetEnabled(true);
    body->SetConstraints(RigidbodyConstraints::None);
    body->AddForce({0, 0, 6}, ForceMode::VelocityChange);
    EXPECT_EQ(body->Velocity(), Vec3(0, 0, 6)) << "at once, before the copy is stepped";
    Step(30);
    // 6 units a second for half a second. By then the copy has dropped about 1.27 from y = 2, so
    // its underside is still clear of the ground and nothing has slowed it.
    EXPECT_NEAR(copy->GetTransform().Position().z, 3.0f, 0.05f);
    EXPECT_EQ(copy->GetComponent<BoxCollider>()->AttachedRigidbody(), body);
    // At two seconds in total the copy is at most 12 along z, while the ground reaches to 20, so
    // it cannot leave the edge.
    Step(90);
    EXPECT_NEAR(copy->GetTransform().Position().y, 0.5f, 0.05f) << "it lands on the ground";
    EXPECT_EQ(slab->GetTransform().Position(), Vec3(0, 2, 0)) << "the original stays frozen";
}

TEST_F(PhysicsTest, FrozenAxesHoldAgainstGravityAndPushes) {
    SceneObject* ball = Ball("Ball", {0, 2, 0});
    Rigidbody& body = BodyOf(*ball);
    body.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    // The upward 3 lies on a frozen axis and must be dropped, while the 1 along x goes on for a
    // full second.
    body.SetVelocity({1, 3, 0});
    Step(60);
    EXPECT_NEAR(ball->GetTransform().Position().y, 2.0f, 1e-5f);
    EXPECT_NEAR(ball->GetTransform().Position().x, 1.0f, 1e-3f);
    // Compared exactly: a frozen axis holds no velocity at all, not merely a small one.
    EXPECT_EQ(body.Velocity().y, 0.0f);
    body.SetConstraints(RigidbodyConstraints::None);
    Step(10);
    // Ten steps of falling cover 9.81 / 3600 · 55 = 0.15, which puts the ball at about 1.85.
    EXPECT_LT(ball->GetTransform().Position().y, 1.9f) << "free again, it falls";
}

TEST_F(PhysicsTest, KinematicSwitchedAtRunTimeFallsOrHolds) {
    SceneObject* ball = Ball("Ball", {0, 2, 0}, 0.5f, 1.0f, true);
    Step(10);
    // Exact, because a kinematic body's transform must not be written back even with a rounding
    // error.
    EXPECT_EQ(ball->GetTransform().Position().y, 2.0f) << "kinematic: gravity does not move it";
    BodyOf(*ball).SetKinematic(false);
    Step(20);
    const float y = ball->GetTransform().Position().y;
    // Twenty steps of free fall drop it by 0.57, to about 1.43.
    EXPECT_LT(y, 1.7f);
    BodyOf(*ball).SetKinematic(true);
    Step(10);
    // The speed gathered while falling must not carry the body on once it is kinematic again.
    EXPECT_EQ(ball->GetTransform().Position().y, y) << "held where it was";
}

TEST_F(PhysicsTest, DisabledBodyLeavesItsColliderStatic) {
    SceneObject* shelf = Ball("Shelf", {0, 1, 0});
    BodyOf(*shelf).SetEnabled(false);
    SceneObject* ball = Ball("Ball", {0, 3, 0}, 0.25f);
    Step(90);
    EXPECT_EQ(shelf->GetTransform().Position().y, 1.0f);
    // The shelf's sphere tops out at 1 + 0.5 and the ball adds its radius of 0.25. Both share x =
    // z = 0, so the ball balances there and does not roll off.
    EXPECT_NEAR(ball->GetTransform().Position().y, 1.75f, 0.02f) << "resting on the shelf's sphere";
    EXPECT_EQ(shelf->GetComponent<SphereCollider>()->AttachedRigidbody(), nullptr);
    BodyOf(*shelf).SetEnabled(true);
    Step(5);
    EXPECT_LT(shelf->GetTransform().Position().y, 1.0f) << "a body again, it falls";
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicBodies) {
    SceneObject* pusher = KinematicBox("Pusher", {0, 0, -2}, {1, 1, 1});
    // The extra 0.02 keeps the meeting away from a frame boundary. The gap is 1.02 and the pusher
    // moves 0.05 a frame: 1.00 after frame 20, 1.05 after frame 21. With a gap of exactly 1,
    // rounding would decide the frame.
    SceneObject* crate = Ball("Crate", {0, 0, 0.02f}, 0.5f, 1.0f);
    BodyOf(*crate).SetUseGravity(false);
    for (int frame = 1; frame <= 60; ++frame) {
        // Computed from the frame number, not added up, so rounding does not pile up and the final
        // position can be compared exactly.
        pusher->GetTransform().SetPosition({0, 0, -2 + 0.05f * static_cast<float>(frame)});
        Step();
    }
    EXPECT_EQ(pusher->GetTransform().Position(), Vec3(0, 0, 1)) << "never moved by physics";
    // 0.05 a step at 60 steps a second.
    EXPECT_NEAR(BodyOf(*pusher).Velocity().z, 3.0f, 1e-3f) << "derived from its moves";
    // The pusher's front face ends at 1.5, so a ball of radius 0.5 ahead of it has its centre near
    // 2.0; the bound leaves room for slight overlap.
    EXPECT_GT(crate->GetTransform().Position().z, 1.9f) << "pushed ahead of the pusher";
    // The faces meet once the pusher has come 1.02: at frame 21.
    EXPECT_THAT(RecorderOf(*crate).events, ElementsAre("contact Pusher @21"));
}

TEST_F(PhysicsTest, SettingADynamicBodysTransformTeleportsIt) {
    SceneObject* ball = Ball("Ball", {0, 0, 0});
    BodyOf(*ball).SetUseGravity(false);
    BodyOf(*ball).SetVelocity({1, 0, 0});
    Step(6);
    // The written position must win over the simulated one, while the velocity of 1 goes on and
    // adds 6 / 60 = 0.1.
    ball->GetTransform().SetPosition({20, 0, 0});
    Step(6);
    EXPECT_NEAR(ball->GetTransform().Position().x, 20.1f, 1e-3f) << "keeps its velocity";
}

TEST_F(PhysicsTest, StaticColliderPlacedAndScaledAfterCreationIsWhereItsTransformSays) {
    // A course piece: made at the origin, then placed and stretched by code.
    SceneObject* piece = StaticBox("Piece", {0, 0, 0}, {1, 1, 1});
    // This step puts the collider into the world at its first place and size, so the changes below
    // have to reach a shape that already exists.
    Step();
    piece->GetTransform().SetPosition({0, -0.5f, 0});
    piece->GetTransform().SetLocalScale({10, 1, 10});
    // At x = z = 4 the ball misses the unit box and lands only if the stretch to 5 on each side
    // has reached the collider.
    SceneObject* ball = Ball("Ball", {4, 2, 4});
    Step(120);
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.02f) << "landed on the stretched piece";
}

TEST_F(PhysicsTest, TimeScaleZeroStepsNothing) {
    SceneObject* ball = Ball("Ball", {0, 3, 0});
    PhysicsWorld& physics = *PhysicsWorld::Current();
    Step(2);
    const std::uint64_t steps = physics.StepCount();
    const Vec3 before = ball->GetTransform().Position();
    Time::SetTimeScale(0.0f);
    Step(10);
    EXPECT_EQ(physics.StepCount(), steps);
    EXPECT_EQ(ball->GetTransform().Position(), before);
    Time::SetTimeScale(0.5f);
    Step(10);
    // Ten frames of 1/120 s of scaled time add up to five steps of 1/60 s.
    EXPECT_EQ(physics.StepCount(), steps + 5) << "half speed: a step every other frame";
    // Back to normal speed, so that nothing run later depends on this test's setting.
    Time::SetTimeScale(1.0f);
}

TEST_F(PhysicsTest, CopiesGetBodiesOfTheirOwnAndStartAtRest) {
    auto ballTemplate = Resources::LoadTemplate("Ball");
    ASSERT_TRUE(ballTemplate);
    StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject* first = Instantiate(*ballTemplate, Vec3(-2, 1, 0), math::Identity());
    // The second ball is never pushed. That it stays at z = 0 shows that instances of one template
    // do not share a body.
    SceneObject* second = Instantiate(*ballTemplate, Vec3(2, 1, 0), math::Identity());
    BodyOf(*first).SetVelocity({0, 0, 2});
    Step(10);
    // A copy of the moving ball, away from it.
    SceneObject* third = Instantiate(*first, Vec3(0, 1, 5), math::Identity());
    const float copiedAtZ = 5.0f;
    EXPECT_EQ(BodyOf(*third).Mass(), 2.0f) << "designer fields copied";
    EXPECT_EQ(BodyOf(*third).Constraints(), RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(BodyOf(*third).Velocity(), Vec3(0.0f)) << "the copy's velocity starts fresh";
    Step(50);
    EXPECT_GT(first->GetTransform().Position().z, 0.3f);
    EXPECT_NEAR(second->GetTransform().Position().z, 0.0f, 1e-4f);
    EXPECT_NEAR(third->GetTransform().Position().y, 0.25f, 0.02f) << "the copy fell and landed";
    EXPECT_NEAR(third->GetTransform().Position().z, copiedAtZ, 0.02f) << "straight down";
    // The three balls count as bodies. The ground has a collider but no Rigidbody, so it appears
    // only in the collider count, which ends at two balls plus the ground.
    EXPECT_EQ(PhysicsWorld::Current()->BodyCount(), 3u);
    Destroy(*first);
    // The counts are read only after a step, so the test does not demand that Destroy take effect
    // at once.
    Step();
    EXPECT_EQ(PhysicsWorld::Current()->BodyCount(), 2u);
    EXPECT_EQ(PhysicsWorld::Current()->ColliderCount(), 3u);
}

TEST_F(PhysicsTest, TemplateWithAMeshColliderOnAMeshAssetLandsScaled) {
    StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    auto crateTemplate = Resources::LoadTemplate("Crate");
    ASSERT_TRUE(crateTemplate);
    SceneObject* crate = Instantiate(*crateTemplate, Vec3(0, 3, 0), math::Identity());
    // A ball dropped at x = 0.8 lands on the crate, which is 2 wide by its scale.
    SceneObject* ball = Ball("Ball", {0.8f, 6, 0}, 0.25f, 0.1f);
    Step(150);
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.03f);
    // The crate's top is at 1 and the ball adds 0.25. Without the scale the crate would reach only
    // to x = 0.5 and the ball would drop past it.
    EXPECT_NEAR(ball->GetTransform().Position().y, 1.25f, 0.05f);
}

// An extruded triangle, as a wall break makes: three corners, 0.2 thick along y.
std::shared_ptr<Mesh> ExtrudedTriangle() {
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vec3> points;
    // Points 0 to 2 are the upper corners and 3 to 5 the lower ones in the same order, so corner i
    // has i + 3 right below it.
    for (float y : {0.1f, -0.1f})
        for (Vec2 p : {Vec2(-0.5f, -0.3f), Vec2(0.5f, -0.3f), Vec2(0.0f, 0.6f)})
            points.emplace_back(p.x, y, p.y);
    mesh->SetPositions(points);
    // The first two triples are the caps, wound in opposite directions so that both face outwards;
    // the other six are two triangles for each of the three sides.
    mesh->SetIndices({0, 2, 1, 3, 4, 5, 0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4, 2, 0, 3, 2, 3, 5});
    return mesh;
}

TEST_F(PhysicsTest, ConvexMeshColliderOfAnExtrudedTriangleRestsOnABox) {
    StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject* piece = SceneObject::Create("Piece");
    piece->GetTransform().SetPosition({0, 2, 0});
    piece->AddComponent<MeshFilter>()->SetMesh(ExtrudedTriangle());
    piece->AddComponent<Rigidbody>()->SetMass(0.3f);
    piece->AddComponent<MeshCollider>();  // takes the MeshFilter's mesh
    Step(180);
    const Transform& t = piece->GetTransform();
    // Half its thickness above the ground, plus the hull's thin margin.
    EXPECT_NEAR(t.Position().y, 0.1f, 0.03f);
    EXPECT_GT(t.Up().y, 0.999f) << "lying flat";
    EXPECT_LT(glm::length(BodyOf(*piece).Velocity()), 0.05f);
}

TEST_F(PhysicsTest, GivenHullPointsAreTheShapeOverTheMeshAndClearingThemGoesBackToTheMesh) {
    StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject* piece = SceneObject::Create("Piece");
    piece->GetTransform().SetPosition({0, 2, 0});
    piece->AddComponent<MeshFilter>()->SetMesh(ExtrudedTriangle());  // 0.2 thick
    piece->AddComponent<Rigidbody>()->SetMass(0.3f);
    auto* collider = piece->AddComponent<MeshCollider>();
    // A slab 0.6 thick, with a point inside it that must change nothing.
    std::vector<Vec3> corners{{0, 0, 0}};
    // The eight corners make the slab rest at 0.3, where the mesh would rest at 0.1, so the height
    // alone tells which shape is in use.
    for (float x : {-0.5f, 0.5f})
        for (float y : {-0.3f, 0.3f})
            for (float z : {-0.5f, 0.5f})
                corners.emplace_back(x, y, z);
    collider->SetHullPoints(corners);
    Step(180);
    EXPECT_NEAR(piece->GetTransform().Position().y, 0.3f, 0.03f) << "resting on the given points' hull";

    // An empty list means that no points are given, not that the hull is empty, so it raises no
    // error.
    collider->SetHullPoints({});
    piece->GetTransform().SetPosition({0, 2, 0});
    // Moving a body keeps its velocity, so it is cleared as well, and the second drop starts from
    // rest.
    BodyOf(*piece).SetVelocity(Vec3(0.0f));
    Step(180);
    EXPECT_NEAR(piece->GetTransform().Position().y, 0.1f, 0.03f) << "the mesh's hull again";

    LogCapture log;
    // Three points cannot enclose a volume. The message says "the point list" here and "the mesh"
    // when the mesh is at fault, so the source of bad data can be told apart.
    collider->SetHullPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    Step();
    EXPECT_THAT(log.Texts(LogLevel::Error),
                ElementsAre("MeshCollider on 'Piece': a hull needs at least 4 points, the point list has 3"));
}

// A null make means that no mesh is set at all. It is a plain function pointer, which the lambda
// in the table converts to because it captures nothing.
struct BadMeshCase {
    const char* name;
    std::shared_ptr<Mesh> (*make)();
    const char* error;
};

class BadMeshTest : public PhysicsTest, public ::testing::WithParamInterface<BadMeshCase> {};

TEST_P(BadMeshTest, BadHullDataIsLoggedOnceAndTheBodyTouchesNothing) {
    const BadMeshCase& c = GetParam();
    StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    LogCapture log;
    SceneObject* piece = SceneObject::Create("Piece");
    piece->GetTransform().SetPosition({0, 1, 0});
    piece->AddComponent<Rigidbody>();
    auto* collider = piece->AddComponent<MeshCollider>();
    if (c.make != nullptr)
        collider->SetMesh(c.make());
    Step(60);
    // Sixty steps pass and the list must hold a single entry, so the error may not be repeated on
    // each step.
    EXPECT_THAT(log.Texts(LogLevel::Error), ElementsAre(c.error));
    EXPECT_LT(piece->GetTransform().Position().y, -1.0f) << "no shape: it falls through";

    // Good data later makes it solid.
    collider->SetMesh(ExtrudedTriangle());
    // The body is by now far below the ground and falling fast, so it has to be lifted back and
    // stopped before its new shape can land on anything.
    piece->GetTransform().SetPosition({0, 1, 0});
    BodyOf(*piece).SetVelocity(Vec3(0.0f));
    Step(120);
    EXPECT_NEAR(piece->GetTransform().Position().y, 0.1f, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadMeshTest,
    ::testing::Values(
        BadMeshCase{
            "NoMesh", nullptr,
            "MeshCollider on 'Piece': no mesh to build its hull from (none given and no MeshFilter with a "
            "mesh)"},
        BadMeshCase{"ThreePoints",
                    [] {
                        auto mesh = std::make_shared<Mesh>();
                        mesh->SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
                        mesh->SetIndices({0, 1, 2});
                        return mesh;
                    },
                    "MeshCollider on 'Piece': a hull needs at least 4 points, the mesh has 3"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsTest, BadSizesAndMassesAreLoggedNotFatal) {
    LogCapture log;
    SceneObject* flat = StaticBox("Flat", {0, 0, 0}, {1, 0, 1});
    SceneObject* ball = Ball("Ball", {0, 3, 0});
    BodyOf(*ball).SetMass(-1.0f);
    Step(60);
    // The order is checked too: the mass message comes first, although the box was made before the
    // ball.
    EXPECT_THAT(log.Texts(LogLevel::Error),
                ElementsAre("Rigidbody on 'Ball': mass -1 is not above 0; using 1e-07",
                            "BoxCollider on 'Flat': its size is zero, negative or not a number"));
    // Gravity accelerates the ball whatever its mass, so the tiny substitute still lets it fall
    // nearly 5 units in the second, well past y = 0.
    EXPECT_LT(ball->GetTransform().Position().y, 0.0f) << "fell through the box that has no size";
    EXPECT_THAT(RecorderOf(*flat).events, IsEmpty());
}

}  // namespace
}  // namespace engine::test

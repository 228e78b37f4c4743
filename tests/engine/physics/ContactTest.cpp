// Contact start: reported once to both sides, with the other side's collider, body, object and
// layer, the contact points and the relative velocity; hooks may change the world while reports
// are delivered.

#include "PhysicsTestSupport.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gmock/gmock.h>

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Has to be the number of the layer named "Player"; the first test checks this through
// LayerToName.
constexpr int kPlayerLayer = 8;

SceneObject* MakePlayer(const Vec3& position) {
    SceneObject* player = SceneObject::Create("Player");
    player->SetLayer(kPlayerLayer);
    player->GetTransform().SetPosition(position);
    // Kinematic, so that the tests alone move the player through its transform and hitting a piece
    // does not slow it.
    player->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* capsule = player->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(2.0f);
    player->AddComponent<Recorder>();
    return player;
}

TEST_F(PhysicsTest, ContactStartTellsEachSideTheOtherBodyAndItsLayer) {
    SceneObject* player = MakePlayer({0, 0, -3});
    SceneObject* piece = Ball("Piece", {0, 0, 0.02f}, 0.5f, 0.2f);
    BodyOf(*piece).SetUseGravity(false);
    // 3 units a second towards the piece; the surfaces meet after 2.02 units, in frame 41.
    for (int frame = 1; frame <= 60; ++frame) {
        player->GetTransform().SetPosition({0, 0, -3 + 0.05f * static_cast<float>(frame)});
        Step();
    }
    Recorder& onPiece = RecorderOf(*piece);
    // ASSERT, because the next line reads the first collision and would run past the end of an
    // empty list.
    ASSERT_THAT(onPiece.events, ElementsAre("contact Player @41")) << "once, though the player keeps pushing";
    const Collision& hit = onPiece.collisions[0];
    EXPECT_EQ(hit.layer, kPlayerLayer);
    EXPECT_EQ(Layers::LayerToName(hit.layer), "Player");
    EXPECT_EQ(hit.sceneObject, player);
    EXPECT_EQ(hit.rigidbody, player->GetComponent<Rigidbody>());
    EXPECT_EQ(hit.collider, player->GetComponent<CapsuleCollider>());
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.contacts[0].normal.z, 1.0f, 1e-3f) << "from the player towards the piece";
    // The near side of the piece lies at 0.02 - 0.5 = -0.48.
    EXPECT_NEAR(hit.contacts[0].point.z, -0.48f, 0.06f);
    EXPECT_NEAR(hit.relativeVelocity.z, -3.0f, 1e-3f) << "the piece, at rest, against the player's 3";

    Recorder& onPlayer = RecorderOf(*player);
    ASSERT_THAT(onPlayer.events, ElementsAre("contact Piece @41"));
    EXPECT_EQ(onPlayer.collisions[0].layer, 0);
    EXPECT_EQ(onPlayer.collisions[0].rigidbody, piece->GetComponent<Rigidbody>());
    // The player's report mirrors the piece's: the normal and the relative velocity both change
    // sign, since each side sees itself against the other.
    EXPECT_NEAR(onPlayer.collisions[0].contacts[0].normal.z, -1.0f, 1e-3f);
    EXPECT_NEAR(onPlayer.collisions[0].relativeVelocity.z, 3.0f, 1e-3f);
}

TEST_F(PhysicsTest, PartingAndMeetingAgainStartsANewContact) {
    StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    // Placed exactly at its resting height, so the first contact comes within the five steps.
    SceneObject* ball = Ball("Ball", {0, 0.5f, 0});
    Step(5);
    ASSERT_EQ(RecorderOf(*ball).events.size(), 1u);
    // Going up at 4, it is back after 2 · 4 / 9.81 = 0.82 s, about 49 steps, so the 90 below
    // include the second landing.
    BodyOf(*ball).SetVelocity({0, 4, 0});
    Step(90);
    EXPECT_EQ(RecorderOf(*ball).events.size(), 2u) << "it flew up and landed again";
}

// Breaks into two smaller copies when the player touches it, as a wall piece does.
class Shatter : public Component {
public:
    int m_Generation = 0;
    void VisitFields(FieldVisitor& v) override { v("m_Generation", m_Generation); }

protected:
    void OnCollisionEnter(const Collision& collision) override {
        // Pieces of generation 2 no longer break, so one piece ends as four at most. The last
        // condition matters when several reports reach one piece before it is gone: without it,
        // the piece would break again for each.
        if (collision.layer != kPlayerLayer || m_Generation >= 2 || IsDestroyRequested())
            return;
        for (float side : {-1.0f, 1.0f}) {
            // The copies start 1.2 apart with a radius of 0.25, so they do not touch each other
            // when made.
            SceneObject* copy = Instantiate(
                GetSceneObject(), GetTransform().Position() + Vec3(side * 0.6f, 0, 0.5f), math::Identity());
            copy->GetComponent<Shatter>()->m_Generation = m_Generation + 1;
            copy->GetComponent<SphereCollider>()->SetRadius(0.25f);
            copy->GetComponent<Rigidbody>()->AddForce({side, 0, 4}, ForceMode::VelocityChange);
        }
        // Last, because the copies above are made from this very object.
        Destroy(GetSceneObject());
    }
};

TEST_F(PhysicsTest, HooksMayCreateAndDestroyBodiesWhileReportsAreDelivered) {
    LogCapture log;
    SceneObject* player = MakePlayer({0, 0, -3});
    SceneObject* piece = Ball("Piece", {0, 0, 0}, 0.5f, 0.2f);
    piece->AddComponent<Shatter>();
    BodyOf(*piece).SetUseGravity(false);
    for (int frame = 1; frame <= 90; ++frame) {
        player->GetTransform().SetPosition({0, 0, -3 + 0.05f * static_cast<float>(frame)});
        Step();
    }
    std::vector<Shatter*> left;
    for (std::size_t i = 0; i < App().GetWorld().ActiveScene().RootCount(); ++i)
        if (auto* s = App().GetWorld().ActiveScene().Root(i).GetComponent<Shatter>())
            left.push_back(s);
    EXPECT_GE(left.size(), 2u);
    for (Shatter* s : left)
        EXPECT_GE(s->m_Generation, 1) << "the first piece broke";
    // Each remaining piece has one body and the player has the other one. A broken piece whose
    // body stayed in the world would make the count too high.
    EXPECT_EQ(PhysicsWorld::Current()->BodyCount(), left.size() + 1);
    EXPECT_THAT(log.Texts(LogLevel::Error), IsEmpty());
}

}  // namespace
}  // namespace engine::test

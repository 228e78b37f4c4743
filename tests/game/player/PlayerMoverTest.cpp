// Running along laid courses: the speed model, steering by the finger within the road, the path
// across every piece type, the facing, and a recorded drag replayed along a course.

#include "PlayerTestSupport.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/player/PlayerMover.h"
#include "game/player/PlayerRotater.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace forcerun::test {
namespace {

using engine::Vec2;
using engine::Vec3;
using PartsType = CourseParam::PartsType;

// Where finger 0 lands. Drags are written as offsets from it, and 10 px of drag make 1 unit of
// sideways movement in these tests.
const Vec2 kFinger{270.0f, 300.0f};

/// What the player does with the two each frame before the goal.
class MoverDriver : public engine::Component {
public:
    // Both pointers are used without a check, so they must be set before the next frame runs.
    PlayerMover* mover = nullptr;
    PlayerRotater* rotater = nullptr;

protected:
    void OnUpdate() override {
        // Move comes first because Rotation needs the positions of this frame and the last one;
        // the other way round the body would turn a frame late.
        mover->Move();
        rotater->Rotation(mover->CurrPosition(), mover->PrevPosition());
    }
};

class PlayerMoverTest : public PlayerWorld {
protected:
    /// A runner (mover on the root, rotater on its child "Body") on `pieces`, at rest.
    /// `shippedSteering`: the shipped PlayerParam's steering instead of 10 units a world unit.
    PlayerMover& NewRunner(const std::vector<CourseCreateData>& pieces, bool shippedSteering = false) {
        Touch();
        CourseCreator& creator = NewCreator();
        creator.Create(pieces);
        m_Records = creator.GetCourseData();
        engine::SceneObject* root = engine::SceneObject::Create("Player");
        m_Mover = root->AddComponent<PlayerMover>();
        m_Rotater = engine::SceneObject::Create("Body", root)->AddComponent<PlayerRotater>();
        if (shippedSteering) {
            m_Mover->SetPlayerParam(engine::Assets::Load<PlayerParam>("params/PlayerParam"));
        } else {
            // 10 units of drag a world unit: the steps below are worked out in round numbers.
            auto param = std::make_shared<PlayerParam>();
            std::string error;
            EXPECT_TRUE(param->LoadFromJson(nlohmann::json{{"m_MoveXSwipeDistance", 10}}, "test", &error)) << error;
            m_Mover->SetPlayerParam(std::move(param));
        }
        m_Mover->SetCourseData(creator.GetCourseData());
        m_Mover->Init(10.0f, 1.0f);
        m_Rotater->Init();
        return *m_Mover;
    }
    /// One frame of input, then the mover's frame.
    void Frame(const std::function<void()>& input = {}) {
        if (input)
            input();
        App().Step();
        m_Mover->Move();
        m_Rotater->Rotation(m_Mover->CurrPosition(), m_Mover->PrevPosition());
    }
    Vec3 NodePosition() const { return m_Mover->GetTransform().Position(); }
    const std::shared_ptr<const CourseCreator::CourseDataList>& GetCourseRecords() const { return m_Records; }

    PlayerMover* m_Mover = nullptr;
    PlayerRotater* m_Rotater = nullptr;
    std::shared_ptr<const CourseCreator::CourseDataList> m_Records;
};

TEST_F(PlayerMoverTest, SpeedsUpToTheDesignerSpeedAndKeepsItWithoutAcceleration) {
    PlayerMover& mover = NewRunner({{PartsType::Straight, 200.0f}});
    Frame();
    EXPECT_FLOAT_EQ(mover.PrevSpeed(), 0.0f);
    EXPECT_NEAR(mover.CurrSpeed(), 10.0f / 60.0f, 1e-5f) << "10 units/s gained per second";
    // Starts at 1 because one frame has already run: 30 frames at 10/60 each make 5.
    for (int i = 1; i < 30; ++i)
        Frame();
    EXPECT_NEAR(mover.CurrSpeed(), 5.0f, 1e-4f);
    // Makes 70 frames in all. The top speed is reached at frame 60, which leaves ten frames to
    // show that it holds.
    for (int i = 0; i < 40; ++i)
        Frame();
    EXPECT_EQ(mover.CurrSpeed(), 10.0f) << "capped at the maximum";
    EXPECT_EQ(mover.PrevSpeed(), 10.0f);
    // A second of speeding up covers 5 units (a frame's steps make it 5.08); ten frames at 10 add 1.67.
    EXPECT_NEAR(mover.TravelDistance(), 6.75f, 0.02f);
    // The first piece starts at the origin and heads along +z, so the distance covered is also the
    // z coordinate.
    EXPECT_TRUE(Near(mover.CurrPosition(), Vec3(0, 0, mover.TravelDistance())));

    // With acceleration off, a speed set from outside must neither climb back to 10 nor fade.
    mover.SetCurrSpeed(4.0f);
    mover.SetAcceleration(false);
    Frame();
    EXPECT_EQ(mover.CurrSpeed(), 4.0f);
    EXPECT_EQ(mover.PrevSpeed(), 4.0f);

    const float distance = mover.TravelDistance();
    // Init sets the speed to 0 and takes the new maximum, but does not start a fresh run: whoever
    // reuses a mover has to turn acceleration back on.
    mover.Init(12.0f, 2.0f);
    EXPECT_EQ(mover.CurrSpeed(), 0.0f);
    EXPECT_EQ(mover.MaxSpeed(), 12.0f);
    EXPECT_EQ(mover.TravelDistance(), distance) << "Init keeps the distance";
    EXPECT_FALSE(mover.IsAcceleration()) << "and the flag";
}

TEST_F(PlayerMoverTest, TheSameShareOfTheScreenSteersTheSameOnEveryScreen) {
    struct Screen {
        int width, height;
        float pixelsPerPoint;
    };
    const std::vector<Screen> screens = {{540, 960, 1.0f}, {720, 1280, 1.0f}, {1170, 2532, 3.0f}, {1280, 720, 1.0f}};
    auto shipped = engine::Assets::Load<PlayerParam>("params/PlayerParam");
    ASSERT_NE(shipped, nullptr);
    // Edge to edge of the road, as a share of the screen's width: the feel the steering is tuned to.
    const float crossing = 2.0f * PlayerMover::kMoveXLimit * shipped->MoveXSwipeDistance() / 720.0f;
    EXPECT_GE(crossing, 0.60f);
    EXPECT_LE(crossing, 0.75f);

    for (const Screen& screen : screens) {
        SCOPED_TRACE(fmt::format("{}x{} at {}x", screen.width, screen.height, screen.pixelsPerPoint));
        engine::Screen::SetSize(screen.width, screen.height, screen.pixelsPerPoint);
        const float w = static_cast<float>(screen.width);
        const Vec2 landing(0.5f * w, 0.3f * static_cast<float>(screen.height));
        PlayerMover& mover = NewRunner({{PartsType::Straight, 100.0f}}, true);
        TouchController& touch = Touch();

        // A wobble of 3 % of the width (22 units) is still a tap, however many pixels it is.
        Frame([&] { engine::Input::InjectFingerDown(0, landing); });
        Frame([&] { engine::Input::InjectFingerMove(0, landing + Vec2(0.03f * w, 0.02f * w)); });
        EXPECT_EQ(touch.GetCurrTouchType(), TouchController::TouchType::Tap);
        Frame([&] { engine::Input::InjectFingerUp(0, landing + Vec2(0.03f * w, 0.02f * w)); });
        EXPECT_EQ(touch.GetTouchType(), TouchController::TouchType::Tap);
        Frame();

        // A fifth of the width to the left, over a few frames: 144 units, 144 / 56 world units.
        const float start = mover.MoveX();
        Frame([&] { engine::Input::InjectFingerDown(0, landing); });
        for (int i = 1; i <= 4; ++i)
            Frame([&] { engine::Input::InjectFingerMove(0, landing - Vec2(0.05f * w * i, 0.0f)); });
        EXPECT_NEAR(mover.MoveX() - start, -0.2f * 720.0f / shipped->MoveXSwipeDistance(), 1e-3f);
        Frame([&] { engine::Input::InjectFingerUp(0, landing - Vec2(0.2f * w, 0.0f)); });
        Frame();
        engine::Destroy(mover.GetSceneObject());
        Hold();
    }
}

TEST_F(PlayerMoverTest, TheFingerSteersRelativelyWithinTheRoad) {
    struct Case {
        const char* name;
        std::vector<float> dragX;  // the finger's x from where it landed, one frame each
        float moveX;
    };
    // The last row shows that steering adds up frame by frame and is cut at the edge: 100 px would
    // be 10 units but stops at 4.25, and 50 px back then gives 4.25 - 5 = -0.75. Keeping the
    // excess would leave the runner stuck at the edge.
    const std::vector<Case> cases = {
        {"25 px right", {25}, 2.5f},
        {"25 px, then 5 px more", {25, 30}, 3.0f},
        {"12 px left", {-12}, -1.2f},
        {"far right stops at the edge", {260}, 4.25f},
        {"far left stops at the edge", {-260}, -4.25f},
        {"back from beyond the edge moves at once", {100, 50}, -0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerMover& mover = NewRunner({{PartsType::Straight, 100.0f}});
        Frame([] { engine::Input::InjectFingerDown(0, kFinger); });
        // The extra 7 px in y must make no difference, since steering reads x alone.
        for (const float x : c.dragX)
            Frame([x] { engine::Input::InjectFingerMove(0, kFinger + Vec2(x, 7)); });
        EXPECT_NEAR(mover.MoveX(), c.moveX, 1e-4f);
        EXPECT_NEAR(NodePosition().x, c.moveX, 1e-4f) << "right of the centre line";
        // Lifts the finger at the place it reached, so the next row begins with a new touch and
        // not with a drag carried over.
        Frame([&] { engine::Input::InjectFingerUp(0, kFinger + Vec2(c.dragX.back(), 7)); });
        Frame();
        engine::Destroy(mover.GetSceneObject());
        Hold();
    }

    // A lift leaves the character where it is, and the next touch steers from there.
    PlayerMover& mover = NewRunner({{PartsType::Straight, 100.0f}});
    Frame([] { engine::Input::InjectFingerDown(0, kFinger); });
    Frame([] { engine::Input::InjectFingerMove(0, kFinger + Vec2(20, 0)); });
    Frame([] { engine::Input::InjectFingerUp(0, kFinger + Vec2(20, 0)); });
    Frame();
    EXPECT_NEAR(mover.MoveX(), 2.0f, 1e-4f);
    // Lands 250 px left of where the last finger lifted. Measured from that old point it would
    // throw the runner to the left edge; a landing must only set the new starting point.
    Frame([] { engine::Input::InjectFingerDown(0, Vec2(40, 500)); });
    EXPECT_NEAR(mover.MoveX(), 2.0f, 1e-4f);
    // 10 px from the new landing point add 1 unit to the 2 already there.
    Frame([] { engine::Input::InjectFingerMove(0, Vec2(50, 500)); });
    EXPECT_NEAR(mover.MoveX(), 3.0f, 1e-4f);
}

TEST_F(PlayerMoverTest, ASecondFingerTakingOverDoesNotThrowTheCharacterSideways) {
    PlayerMover& mover = NewRunner({{PartsType::Straight, 100.0f}});
    Frame([] { engine::Input::InjectFingerDown(0, kFinger); });
    Frame([] { engine::Input::InjectFingerMove(0, kFinger + Vec2(10, 0)); });
    // Finger 1 lands while finger 0 still steers, so it has no say yet.
    Frame([] { engine::Input::InjectFingerDown(1, Vec2(500, 100)); });
    Frame([] { engine::Input::InjectFingerUp(0, kFinger + Vec2(10, 0)); });
    Frame();  // finger 1, 230 px from where finger 0 landed, is now the first touch
    EXPECT_NEAR(mover.MoveX(), 1.0f, 1e-4f);
    // 20 px left of finger 1's own place is 2 units: 1 - 2 = -1.
    Frame([] { engine::Input::InjectFingerMove(1, Vec2(480, 100)); });
    EXPECT_NEAR(mover.MoveX(), -1.0f, 1e-4f);
}

TEST_F(PlayerMoverTest, TheRunFollowsEveryPieceTypeWithTheOffsetAcrossTheWayOfTravel) {
    // The left bend is undone by the right one, so the course ends heading +z again, which the
    // checks on facing and on the sideways move at the end depend on.
    PlayerMover& mover = NewRunner({{PartsType::Straight, 20.0f},
                                    {PartsType::LeftCurve, 0.0f},
                                    {PartsType::Straight, 10.0f},
                                    {PartsType::RightCurve, 0.0f},
                                    {PartsType::Cliff, 10.0f},
                                    {PartsType::Goal, 0.0f}});
    const auto& records = *GetCourseRecords();
    ASSERT_EQ(records.size(), 6u);
    // 2 units right of the centre line.
    Frame([] { engine::Input::InjectFingerDown(0, kFinger); });
    // The finger stays down and still from here, so the offset has to remain 2 units for the whole
    // run.
    Frame([] { engine::Input::InjectFingerMove(0, kFinger + Vec2(20, 0)); });
    ASSERT_NEAR(mover.MoveX(), 2.0f, 1e-4f);
    // Starts at top speed, so each frame covers the same 10/60 units and the loop below can tell
    // how far the next frame goes.
    mover.SetCurrSpeed(10.0f);
    mover.SetMaxSpeed(10.0f);

    // The curves' paths are quarter circles of radius 10 about these points.
    const Vec3 leftCentre = records[1].StartPosition() + records[1].Rotation() * Vec3(-10, 0, 0);
    const Vec3 rightCentre = records[3].StartPosition() + records[3].Rotation() * Vec3(10, 0, 0);
    const auto horizontalDistance = [](const Vec3& a, const Vec3& b) {
        return glm::length(Vec2(a.x - b.x, a.z - b.z));
    };

    float total = 0.0f;
    for (const auto& record : records)
        total += record.Length();
    std::vector<bool> visited(records.size(), false);
    // Runs another frame only if its full step still fits on the course, so the piece search below
    // cannot walk past the last record.
    while (mover.TravelDistance() + 10.0f / 60.0f <= total) {
        Frame();
        float d = mover.TravelDistance();
        std::size_t piece = 0;
        // Turns the total distance into a piece and a distance along it: 21 units are piece 1 at
        // 1, as piece 0 is 20 long. A point exactly on a joint counts as the end of the earlier
        // piece.
        while (d > records[piece].Length()) {
            d -= records[piece].Length();
            ++piece;
        }
        visited[piece] = true;
        SCOPED_TRACE(testing::Message() << "piece " << piece << " at " << d);
        ASSERT_TRUE(Near(mover.CurrPosition(), records[piece].GetPosition(d)));

        const Vec3 offset = NodePosition() - mover.CurrPosition();
        EXPECT_NEAR(glm::length(offset), 2.0f, 1e-3f);
        EXPECT_NEAR(offset.y, 0.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(offset, glm::normalize(mover.TravelDirection())), 0.0f, 1e-3f)
            << "across the way of travel";
        // The sign tells right from left: heading +z with an offset along +x, the cross product
        // points up, and an offset to the left would make it point down.
        EXPECT_GT(glm::cross(mover.TravelDirection(), offset).y, 0.0f) << "to its right";
        if (records[piece].PartsType() == PartsType::LeftCurve) {
            // The curve bends away from a runner on the right: 10 + 2 = 12. In the right curve the
            // same offset lies towards the centre, which gives 10 - 2 = 8.
            EXPECT_NEAR(horizontalDistance(NodePosition(), leftCentre), 12.0f, 0.05f) << "outside the bend";
        }
        if (records[piece].PartsType() == PartsType::RightCurve) {
            EXPECT_NEAR(horizontalDistance(NodePosition(), rightCentre), 8.0f, 0.05f) << "inside the bend";
        }
    }
    // The checks for the curves sit behind conditions, so this makes sure that no piece was
    // stepped over unseen.
    EXPECT_EQ(visited, std::vector<bool>(records.size(), true));
    EXPECT_NEAR(m_Rotater->GetTransform().Forward().z, 1.0f, 1e-3f) << "facing +z again after both bends";

    // Past the goal the centre-line point stays; the finger still moves the node sideways.
    for (int i = 0; i < 10; ++i)
        Frame();
    const Vec3 end = mover.CurrPosition();
    const Vec3 node = NodePosition();
    EXPECT_GT(mover.TravelDistance(), total);
    // From 20 to 30 px is 1 more unit, and right of travel is world +x here.
    Frame([] { engine::Input::InjectFingerMove(0, kFinger + Vec2(30, 0)); });
    EXPECT_EQ(mover.CurrPosition(), end);
    EXPECT_TRUE(Near(NodePosition(), node + Vec3(1, 0, 0)));
}

TEST_F(PlayerMoverTest, FacingFollowsTheWayOfTravelAndStandingStillSidesAlongWorldX) {
    PlayerMover& mover = NewRunner({{PartsType::Straight, 50.0f}});
    // Init leaves the speed at 0, so there is no step to take a direction from and the offset
    // falls back to world x.
    mover.SetAcceleration(false);  // speed 0: the centre-line point does not move
    Frame([] { engine::Input::InjectFingerDown(0, kFinger); });
    Frame([] { engine::Input::InjectFingerMove(0, kFinger + Vec2(-15, 0)); });
    EXPECT_TRUE(Near(NodePosition(), Vec3(-1.5f, 0, 0)));

    PlayerRotater& rotater = *m_Rotater;
    // Rotation takes the current position first and the previous one second: from x = 1 to x = 0
    // is a step along -x.
    rotater.Rotation(Vec3(0, 0, 0), Vec3(1, 0, 0));
    EXPECT_TRUE(Near(rotater.GetTransform().Forward(), Vec3(-1, 0, 0)));
    // A step this short leaves the facing as it was, so tiny movements do not swing the body
    // round; 0.02 units below is enough to turn it.
    rotater.Rotation(Vec3(0, 0, 0.01f), Vec3(0, 0, 0));
    EXPECT_TRUE(Near(rotater.GetTransform().Forward(), Vec3(-1, 0, 0))) << "0.01 units is too short a step";
    rotater.Rotation(Vec3(0, 0, 0.02f), Vec3(0, 0, 0));
    EXPECT_TRUE(Near(rotater.GetTransform().Forward(), Vec3(0, 0, 1)));
}

TEST_F(PlayerMoverTest, AZeroSwipeDistanceTurnsSteeringOffWithOneError) {
    PlayerMover& mover = NewRunner({{PartsType::Straight, 50.0f}});
    // A parameter object of its own, so the one NewRunner loads from the assets keeps its value.
    auto param = std::make_shared<PlayerParam>();
    std::string error;
    ASSERT_TRUE(param->LoadFromJson(nlohmann::json{{"m_MoveXSwipeDistance", 0}}, "test", &error)) << error;
    mover.SetPlayerParam(param);
    engine::LogCapture log;
    Frame([] { engine::Input::InjectFingerDown(0, kFinger); });
    // Two moves with the finger down would each divide by the zero distance, yet one error is
    // expected in total.
    Frame([] { engine::Input::InjectFingerMove(0, kFinger + Vec2(20, 0)); });
    Frame([] { engine::Input::InjectFingerMove(0, kFinger + Vec2(40, 0)); });
    EXPECT_EQ(mover.MoveX(), 0.0f);
    // A division by zero would give infinity or NaN, and once in the transform it would stay in
    // each position derived from it.
    EXPECT_TRUE(std::isfinite(NodePosition().x));
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
}

TEST_F(PlayerMoverTest, ARecordedDragReplayedAlongALaidCourse) {
    // 60 px right over 12 frames, held, lifted: 6 units right of the centre line.
    std::vector<Vec2> drag;
    // Thirteen points from 0 to 60 px, then five repeats of the last: 18 entries, one for each
    // frame replayed.
    for (int i = 0; i <= 12; ++i)
        drag.push_back(kFinger + Vec2(5.0f * static_cast<float>(i), 0));
    for (int i = 0; i < 5; ++i)
        drag.push_back(drag.back());
    const auto file = WriteDragRecording("drag", drag);

    PlayerMover& mover = NewRunner(
        {{PartsType::Straight, 30.0f}, {PartsType::RightCurve, 0.0f}, {PartsType::Straight, 100.0f}});
    // The driver moves the runner from inside the app's own update, in step with the replayed
    // input, so this test does not call Frame.
    auto* driver = mover.GetSceneObject().AddComponent<MoverDriver>();
    driver->mover = &mover;
    driver->rotater = m_Rotater;
    Replay(file);
    Hold(static_cast<int>(drag.size()));
    EXPECT_NEAR(mover.MoveX(), 4.25f, 1e-4f) << "60 px is 6 units: held at the road's edge";
    EXPECT_NEAR(NodePosition().x, 4.25f, 1e-3f);
    // On the first straight, distance and z are the same number; the sideways offset must not add
    // to the distance.
    EXPECT_NEAR(NodePosition().z, mover.TravelDistance(), 1e-3f) << "still on the first straight";

    // Through the right bend onto the last straight, heading +x: right of travel is now -z.
    Hold(300);
    const auto& records = *GetCourseRecords();
    // 318 frames cover about 48 units: some 5 while speeding up, then 258 frames at 10/60. The
    // first straight and the bend take 30 + 15.7, so the runner is on the last piece.
    ASSERT_GT(mover.TravelDistance(), records[0].Length() + records[1].Length());
    // The offset outlives the lifted finger and turns with the course: 4.25 along +x before the
    // bend is 4.25 along -z after it.
    EXPECT_NEAR(NodePosition().z, records[2].StartPosition().z - 4.25f, 1e-3f);
    EXPECT_NEAR(m_Rotater->GetTransform().Forward().x, 1.0f, 1e-3f);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace forcerun::test

// The following camera on a rig built in code, stepping 0.1 s a frame: snapping, smoothing,
// cross-fades of view and target (with their blend at the midpoint), the shake with its
// chromatic-aberration pulse, and the two small turners beside it.

#include "CameraTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcess.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraFacing.h"
#include "game/camera/CameraParam.h"
#include "game/camera/GoalViewChanger.h"
#include "game/camera/Rotator.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace forcerun::test {
namespace {

using engine::Quat;
using engine::Vec3;
using engine::math::FromEulerDegrees;

::testing::AssertionResult Near(const Vec3& actual, const Vec3& expected, float epsilon = 1e-4f) {
    if (glm::length(actual - expected) <= epsilon)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult Same(const Quat& actual, const Quat& expected) {
    // q and −q are the same rotation, and a product of quaternions may come out with either sign,
    // so both are accepted.
    if (engine::math::ApproxEqual(actual, expected, 1e-4f) ||
        engine::math::ApproxEqual(actual, -expected, 1e-4f))
        return ::testing::AssertionSuccess();
    const Vec3 a = engine::math::ToEulerDegrees(actual);
    const Vec3 e = engine::math::ToEulerDegrees(expected);
    return ::testing::AssertionFailure() << "Euler (" << a.x << ", " << a.y << ", " << a.z << ") is not ("
                                         << e.x << ", " << e.y << ", " << e.z << ")";
}

// Builds a view in code. Position and selfRotation place the camera node inside the rig, while
// rotation turns the rig itself on top of the target's rotation; followSpeed is a share of the way
// per frame.
std::shared_ptr<CameraParam> View(float fov, Vec3 position, Vec3 rotation, Vec3 selfRotation,
                                  float followSpeed) {
    auto view = std::make_shared<CameraParam>();
    view->SetFOV(fov);
    view->SetPosition(position);
    view->SetRotation(rotation);
    view->SetSelfRotation(selfRotation);
    view->SetFollowSpeed(followSpeed);
    return view;
}

// Fixture with a two-level camera: the rig takes the target's placement, and the child node holds
// the view's offset, its own turn and the shake. No target is set here, so a test decides when
// following starts.
class CameraControllerTest : public StageLookTest {
protected:
    CameraControllerTest() {
        m_Rig = engine::SceneObject::Create("Camera Rig");
        m_Node = engine::SceneObject::Create("Main Camera", m_Rig);
        m_Camera = m_Node->AddComponent<engine::Camera>();
        auto profile = std::make_shared<engine::PostProcessProfile>();
        // The tests use this raw pointer after the local profile handle is gone, so they rely on
        // the volume holding on to the shared profile.
        m_Aberration = &profile->GetOrAddChromaticAberration();
        auto* volume = engine::SceneObject::Create("Volume")->AddComponent<engine::PostProcessVolume>();
        volume->SetProfile(profile);
        m_Controller = m_Rig->AddComponent<CameraController>();
        m_Controller->SetRig(m_Rig, m_Node, m_Camera, volume);
        // The two views differ in field of view, position and both rotations, with values whose
        // midpoints are round: 50, (0, 4, −6), and 20 and 15 degrees.
        m_Play = View(60.0f, {0.0f, 5.0f, -8.0f}, {0.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}, 1.0f);
        m_Goal = View(40.0f, {0.0f, 3.0f, -4.0f}, {0.0f, 40.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, 1.0f);
        m_Controller->SetCameraParam(m_Play);
        m_Target = engine::SceneObject::Create("Runner");
        m_Target->GetTransform().SetPosition({1.0f, 0.0f, 2.0f});
        m_Target->GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    }

    engine::Transform& Rig() { return m_Rig->GetTransform(); }
    engine::Transform& Node() { return m_Node->GetTransform(); }

    engine::SceneObject* m_Rig = nullptr;
    engine::SceneObject* m_Node = nullptr;
    engine::SceneObject* m_Target = nullptr;
    engine::Camera* m_Camera = nullptr;
    engine::ChromaticAberration* m_Aberration = nullptr;
    CameraController* m_Controller = nullptr;
    std::shared_ptr<CameraParam> m_Play;
    std::shared_ptr<CameraParam> m_Goal;
};

TEST_F(CameraControllerTest, SettingTheTargetSnapsTheRigOntoItInTheView) {
    m_Play->SetRotation({0.0f, 30.0f, 0.0f});
    // No frame is stepped between this call and the checks: the snap happens inside the call. The
    // view's 30 degrees add to the target's 90, so the rig ends turned by 120.
    m_Controller->SetFollowTargetTransform(m_Target);
    EXPECT_TRUE(Near(Rig().Position(), {1.0f, 0.0f, 2.0f}));
    EXPECT_TRUE(Same(Rig().Rotation(),
                     FromEulerDegrees({0.0f, 90.0f, 0.0f}) * FromEulerDegrees({0.0f, 30.0f, 0.0f})));
    EXPECT_TRUE(Near(Node().LocalPosition(), {0.0f, 5.0f, -8.0f}));
    EXPECT_TRUE(Same(Node().LocalRotation(), FromEulerDegrees({20.0f, 0.0f, 0.0f})));
    EXPECT_FLOAT_EQ(m_Camera->FieldOfView(), 60.0f);

    // Editing the view while the game runs snaps the rig to the new values.
    m_Play->SetFOV(45.0f);
    m_Play->SetPosition({0.0f, 7.0f, -9.0f});
    EXPECT_FLOAT_EQ(m_Camera->FieldOfView(), 45.0f);
    EXPECT_TRUE(Near(Node().LocalPosition(), {0.0f, 7.0f, -9.0f}));
    // A disabled controller does not listen.
    m_Controller->SetEnabled(false);
    // The view stores the 30 although the controller is not listening. Apply, called after
    // enabling it again, announces the stored values once more and the camera catches up.
    m_Play->SetFOV(30.0f);
    EXPECT_FLOAT_EQ(m_Camera->FieldOfView(), 45.0f);
    m_Controller->SetEnabled(true);
    m_Play->Apply();
    EXPECT_FLOAT_EQ(m_Camera->FieldOfView(), 30.0f);
}

TEST_F(CameraControllerTest, WithoutATargetTheRigStaysWhereTheSceneSetItAndStillShakes) {
    Rig().SetPosition({5.0f, 1.0f, 0.0f});
    Node().SetLocalPosition({0.0f, 2.0f, -3.0f});
    // Both placements are made before Init and must survive it and the frames that follow: with no
    // target, the view's own position of (0, 5, −8) is not applied to the node.
    m_Controller->Init();
    Step(3);
    EXPECT_TRUE(Near(Rig().Position(), {5.0f, 1.0f, 0.0f}));
    EXPECT_TRUE(Near(Node().LocalPosition(), {0.0f, 2.0f, -3.0f})) << "the camera keeps its place in the rig";
    EXPECT_FLOAT_EQ(m_Camera->FieldOfView(), 60.0f) << "the camera's own value, untouched";
    m_Controller->Shake(1.0f, 0.5f);
    Step();
    // Read before another frame runs, since a shake draws a new offset for each frame.
    const Vec3 offset = m_Controller->ShakeOffset();
    EXPECT_TRUE(Near(Node().LocalPosition(), Vec3(0.0f, 2.0f, -3.0f) + offset));

    // A missing target from the game is one warning, and the camera stays.
    engine::LogCapture log;
    m_Controller->SetFollowTargetTransform(nullptr);
    Step();
    EXPECT_TRUE(Near(Rig().Position(), {5.0f, 1.0f, 0.0f}));
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              std::vector<std::string>{
                  "CameraController 'Camera Rig': no follow target given; the camera stays where it is"});
    // A zero draw would make the shaken and unshaken positions equal, and the comparison above
    // would prove nothing.
    EXPECT_GT(std::abs(offset.x) + std::abs(offset.y), 0.0f);
    EXPECT_TRUE(Near(Rig().Position(), {5.0f, 1.0f, 0.0f}));
}

TEST_F(CameraControllerTest, FollowSpeedIsTheShareOfTheWayCoveredEachFrameClampedToOne) {
    for (float speed : {1.0f, 0.0f, 2.5f, 0.25f, -1.0f}) {
        SCOPED_TRACE(speed);
        m_Play->SetFollowSpeed(speed);
        m_Target->GetTransform().SetPosition({1.0f, 0.0f, 2.0f});
        // Given again in each round to snap the rig back to x = 1; the target then jumps 10 ahead
        // and one frame covers its share. A speed of 0.25 ends at 3.5, while 2.5 is held to 1 and
        // ends at 11, and −1 is held to 0 and stays at 1.
        m_Controller->SetFollowTargetTransform(m_Target);
        m_Target->GetTransform().SetPosition({11.0f, 0.0f, 2.0f});
        Step();
        const float share = std::clamp(speed, 0.0f, 1.0f);
        EXPECT_TRUE(Near(Rig().Position(), {1.0f + 10.0f * share, 0.0f, 2.0f}));
        EXPECT_TRUE(Same(Rig().Rotation(), FromEulerDegrees({0.0f, 90.0f, 0.0f})))
            << "rotation is never smoothed";
    }
}

TEST_F(CameraControllerTest, AViewCrossFadeBlendsLinearlyAndAdoptsTheNextViewWhenItEnds) {
    m_Controller->SetFollowTargetTransform(m_Target);
    m_Controller->CrossFadeParam(m_Goal, 0.4f);
    EXPECT_TRUE(m_Controller->IsCrossFading());
    Step(2);  // 0.2 of 0.4 s: the midpoint
    EXPECT_FLOAT_EQ(m_Camera->FieldOfView(), 50.0f);
    EXPECT_TRUE(Near(Node().LocalPosition(), {0.0f, 4.0f, -6.0f}));
    EXPECT_TRUE(Same(Node().LocalRotation(), FromEulerDegrees({15.0f, 0.0f, 0.0f})));
    // The view's own turn stands at half of 40 degrees, applied on top of the target's 90.
    EXPECT_TRUE(Same(Rig().Rotation(),
                     FromEulerDegrees({0.0f, 90.0f, 0.0f}) * FromEulerDegrees({0.0f, 20.0f, 0.0f})));
    EXPECT_EQ(m_Controller->GetCameraParam(), m_Play) << "still fading";
    Step(2);
    EXPECT_FALSE(m_Controller->IsCrossFading());
    EXPECT_EQ(m_Controller->GetCameraParam(), m_Goal);
    EXPECT_FLOAT_EQ(m_Camera->FieldOfView(), 40.0f);
    EXPECT_TRUE(Near(Node().LocalPosition(), {0.0f, 3.0f, -4.0f}));

    // The listener moved with the view.
    m_Play->SetFOV(70.0f);
    EXPECT_FLOAT_EQ(m_Camera->FieldOfView(), 40.0f);
    m_Goal->SetFOV(35.0f);
    EXPECT_FLOAT_EQ(m_Camera->FieldOfView(), 35.0f);
}

TEST_F(CameraControllerTest, ChangeViewArrivesInTheFirstFrameThatSumsHalfASecondWhileFollowing) {
    auto* changer = engine::SceneObject::Create("GoalView")->AddComponent<GoalViewChanger>();
    changer->Setup(m_Goal, m_Controller);
    m_Controller->SetFollowTargetTransform(m_Target);
    changer->ChangeView();
    float summed = 0.0f;
    int frames = 0;
    // Adds up 0.1 in float until half a second is reached, so the expected frame follows the
    // rounding of summed frame times and is not written as a fixed 5.
    while (summed < 0.5f) {
        summed += 0.1f;
        ++frames;
    }
    for (int i = 1; i < frames; ++i) {
        m_Target->GetTransform().SetPosition(m_Target->GetTransform().Position() + Vec3(0.0f, 0.0f, 1.0f));
        Step();
        EXPECT_TRUE(m_Controller->IsCrossFading()) << "frame " << i;
        // Both views have a follow speed of 1, so the rig reaches the target in the same frame
        // even in the middle of the fade.
        EXPECT_TRUE(Near(Rig().Position(), m_Target->GetTransform().Position())) << "keeps following";
    }
    Step();
    EXPECT_FALSE(m_Controller->IsCrossFading());
    EXPECT_EQ(m_Controller->GetCameraParam(), m_Goal);
}

TEST_F(CameraControllerTest, AFadeOfNoDurationNeverRunsAndANewFadeReplacesARunningOne) {
    m_Controller->SetFollowTargetTransform(m_Target);
    engine::SceneObject* other = engine::SceneObject::Create("Other");
    for (float duration : {0.0f, -1.0f}) {
        // A duration of zero or less is ignored outright: neither the view nor the target is taken
        // over, at once or in the next frames. The stage colour's fade differs, as it lands on the
        // next frame when given 0.
        m_Controller->CrossFadeParamAndTarget(m_Goal, other, duration);
        Step(3);
        EXPECT_EQ(m_Controller->GetCameraParam(), m_Play);
        EXPECT_EQ(m_Controller->FollowTarget(), m_Target);
    }
    m_Controller->CrossFadeParam(m_Goal, 1.0f);
    Step(2);
    auto finish = View(90.0f, {}, {}, {}, 1.0f);
    m_Controller->CrossFadeParam(finish, 0.2f);
    Step();
    // Half way from 60 to 90 is 75. After 0.2 s of the one-second fade the blend stood at 56, and
    // starting from there would give 73.
    EXPECT_FLOAT_EQ(m_Camera->FieldOfView(), 75.0f) << "from the still current view, not from the blend";
    Step();
    EXPECT_EQ(m_Controller->GetCameraParam(), finish);
}

TEST_F(CameraControllerTest, ATargetFadeBlendsThePlacementTowardsTheNextTargetAndThenFollowsIt) {
    m_Controller->SetFollowTargetTransform(m_Target);
    engine::SceneObject* boss = engine::SceneObject::Create("Boss");
    boss->GetTransform().SetPosition({1.0f, 0.0f, 12.0f});
    // The headings 90 and 270 are half a turn apart, so a blend could go round either way; the
    // rotation is compared at the end of the fade, not half way.
    boss->GetTransform().SetEulerAngles({0.0f, 270.0f, 0.0f});
    m_Controller->CrossFadeTarget(boss, 0.2f);
    Step();
    EXPECT_TRUE(Near(Rig().Position(), {1.0f, 0.0f, 7.0f})) << "half way at t = 0.5";
    Step();
    EXPECT_TRUE(Near(Rig().Position(), {1.0f, 0.0f, 12.0f}));
    EXPECT_EQ(m_Controller->FollowTarget(), boss);
    EXPECT_TRUE(Same(Rig().Rotation(), FromEulerDegrees({0.0f, 270.0f, 0.0f})));
    boss->GetTransform().SetPosition({3.0f, 0.0f, 12.0f});
    Step();
    EXPECT_TRUE(Near(Rig().Position(), {3.0f, 0.0f, 12.0f}));
}

TEST_F(CameraControllerTest, AFadeToNoTargetKeepsTheLastPlacementAndEndsWithoutATarget) {
    m_Controller->SetFollowTargetTransform(m_Target);
    // With no next target there is nothing to blend towards, so the rig goes on following the
    // current one while the fade runs: x = 4 after the move. At the end the target is dropped, and
    // its later move to 9 has no effect.
    m_Controller->CrossFadeParamAndTarget(m_Goal, nullptr, 0.2f);
    m_Target->GetTransform().SetPosition({4.0f, 0.0f, 2.0f});
    Step();
    EXPECT_TRUE(Near(Rig().Position(), {4.0f, 0.0f, 2.0f})) << "the current target's live placement";
    Step();
    EXPECT_EQ(m_Controller->FollowTarget(), nullptr);
    m_Target->GetTransform().SetPosition({9.0f, 0.0f, 2.0f});
    Step(2);
    EXPECT_TRUE(Near(Rig().Position(), {4.0f, 0.0f, 2.0f})) << "nothing to follow any more";
}

TEST_F(CameraControllerTest, AShakeJittersTheCameraNodeWithinItsMagnitudeAndPulsesTheAberration) {
    m_Controller->SetFollowTargetTransform(m_Target);
    Step();
    // Duration comes first, then magnitude. A shake of no duration must leave the aberration and
    // the offset at zero within the call, without waiting for a frame.
    m_Controller->Shake(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(m_Aberration->Intensity(), 0.0f) << "on and off at once";
    EXPECT_TRUE(Near(m_Controller->ShakeOffset(), Vec3(0.0f)));

    m_Controller->Shake(0.3f, 0.5f);
    EXPECT_FLOAT_EQ(m_Aberration->Intensity(), 0.5f);
    std::vector<Vec3> offsets;
    for (int i = 0; i < 2; ++i) {
        Step();
        // The view's position is the node's resting place, so the difference is the shake alone: x
        // and y stay within the magnitude of 0.5 and z is not touched.
        const Vec3 offset = Node().LocalPosition() - m_Play->Position();
        offsets.push_back(offset);
        EXPECT_LE(std::abs(offset.x), 0.5f);
        EXPECT_LE(std::abs(offset.y), 0.5f);
        EXPECT_EQ(offset.z, 0.0f);
        EXPECT_FLOAT_EQ(m_Aberration->Intensity(), 0.5f);
    }
    EXPECT_NE(offsets[0], offsets[1]) << "a new draw every frame";
    // A second shake restarts the timing: 0.3 s from now, not from the first.
    m_Controller->Shake(0.3f, 0.5f);
    // This is 0.2 s after the second shake but 0.4 s after the first: timing kept from the first
    // 0.3 s would already have switched the aberration off.
    Step(2);
    EXPECT_FLOAT_EQ(m_Aberration->Intensity(), 0.5f);
    EXPECT_LE(std::abs(m_Controller->ShakeOffset().x), 0.5f) << "offsets never add up";
    // Now 0.4 s after the restart, past its 0.3 s, so the pulse is off and the node is back at
    // rest with no offset left behind.
    Step(2);
    EXPECT_FLOAT_EQ(m_Aberration->Intensity(), 0.0f);
    EXPECT_TRUE(Near(Node().LocalPosition(), m_Play->Position()));
}

TEST_F(CameraControllerTest, TheTurnersSpinInTheirOwnFrameAndFaceTheCameraUpright) {
    engine::SceneObject* spinner = engine::SceneObject::Create("Gem");
    spinner->GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    spinner->AddComponent<Common::Rotator>()->SetAngle({0.0f, 0.0f, 90.0f});
    Step(5);  // 0.5 s at 90 degrees a second
    // The spin multiplies on the right, about the object's own z axis: 90 degrees a second for 0.5
    // s is 45. Because of the starting tilt about x, a spin about the world's z axis would give a
    // different result.
    EXPECT_TRUE(Same(spinner->GetTransform().LocalRotation(),
                     FromEulerDegrees({90.0f, 0.0f, 0.0f}) * FromEulerDegrees({0.0f, 0.0f, 45.0f})));

    Rig().SetPosition({0.0f, 10.0f, -10.0f});
    // The camera must be marked as main before the caption gets its component, which looks it up
    // on creation.
    m_Camera->SetMain(true);
    engine::SceneObject* caption = engine::SceneObject::Create("Caption");
    caption->GetTransform().SetPosition({10.0f, 2.0f, 0.0f});
    auto* facing = caption->AddComponent<CameraFacing>();
    ASSERT_EQ(facing->CameraToLookAt(), m_Camera) << "the main camera, found on creation";
    Step();
    const Vec3 forward = caption->GetTransform().Forward();
    // The camera is at (0, 10, −10) and the caption at (10, 2, 0). The difference is (−10, 8,
    // −10), and the 8 is dropped so that the caption turns towards the camera without tilting.
    EXPECT_TRUE(Near(forward, glm::normalize(Vec3(-10.0f, 0.0f, -10.0f))));
    EXPECT_TRUE(Near(caption->GetTransform().Up(), {0.0f, 1.0f, 0.0f}));
}

}  // namespace
}  // namespace forcerun::test

/*
 * Checks how a camera converts between world points and screen pixels, and which camera counts as
 * the main one. The fixture sets a known screen size and starts an application for each test, and
 * the test then adds cameras to scene objects. Screen size and main camera are reached through
 * static calls, so cameras that are still enabled can influence later checks; tests switch them
 * off where that matters. Expected pixels follow from the 540x960 screen.
 */
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

class CameraMath : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the application starts. The expected values rest on it: the middle of the
        // screen is 540 / 2 = 270 by 960 / 2 = 480.
        Screen::SetSize(540, 960);
        AppSettings settings;
        settings.assetsRoot = FORCERUN_TEST_ASSETS_DIR;
        m_App = std::make_unique<Application>(settings);
        ASSERT_TRUE(m_App->Start());
    }
    void TearDown() override { m_App.reset(); }

    Camera& MakeCamera(const Vec3& position, const Vec3& euler, std::string name = "Probe") {
        SceneObject* o = SceneObject::Create(std::move(name));
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetEulerAngles(euler);
        return *o->AddComponent<Camera>();
    }

    std::unique_ptr<Application> m_App;
};

TEST_F(CameraMath, ScreenToWorldUndoesWorldToScreen) {
    struct Case {
        Vec3 position;
        Vec3 euler;
        float fov;
        Rect viewport;
        Vec3 world;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 60, {}, {1, 2, 10}},
        {{3, 4, -5}, {20, 45, 0}, 40, {}, {4, 3, 8}},
        {{0, 10, -10}, {30, 0, 10}, 75, {0.25f, 0.5f, 0.5f, 0.5f}, {-2, 1, 3}},
    };
    for (const Case& c : cases) {
        Camera& camera = MakeCamera(c.position, c.euler);
        camera.SetFieldOfView(c.fov);
        camera.SetViewport(c.viewport);
        // The z of the result is the depth in front of the camera. ScreenToWorldPoint needs it,
        // since a pixel alone stands for a whole ray of points.
        const Vec3 screen = camera.WorldToScreenPoint(c.world);
        const Vec3 back = camera.ScreenToWorldPoint(screen);
        EXPECT_NEAR(back.x, c.world.x, 1e-3f);
        EXPECT_NEAR(back.y, c.world.y, 1e-3f);
        EXPECT_NEAR(back.z, c.world.z, 1e-3f);
        // The cameras of earlier cases remain in the scene, so each is switched off before the
        // next is made.
        camera.SetEnabled(false);
    }
}

TEST_F(CameraMath, ScreenPointsArePixelsFromTheBottomLeftWithDepthInFront) {
    Camera& camera = MakeCamera({0, 0, -10}, {0, 0, 0});
    camera.SetFieldOfView(90.0f);
    // Straight ahead: the middle of the screen, 10 units deep.
    const Vec3 centre = camera.WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    // At 90 degrees the top edge at depth 10 is 10 up; up is up on screen, right is right.
    const Vec3 top = camera.WorldToScreenPoint({0, 10, 0});
    EXPECT_NEAR(top.y, 960.0f, 1e-2f);
    EXPECT_GT(camera.WorldToScreenPoint({1, 0, 0}).x, 270.0f);
    // Depth 0 is the camera's own position, whatever the pixel.
    const Vec3 eye = camera.ScreenToWorldPoint({12, 34, 0});
    EXPECT_NEAR(glm::length(eye - Vec3(0, 0, -10)), 0.0f, 1e-5f);
    // Bottom-left corner at depth 10: left and down.
    const Vec3 corner = camera.ScreenToWorldPoint({0, 0, 10});
    // The field of view is vertical: at 90 degrees and depth 10 half the height is 10, and half
    // the width is 10 * 540 / 960 = 5.625.
    EXPECT_NEAR(corner.x, -10.0f * 540.0f / 960.0f, 1e-3f);
    EXPECT_NEAR(corner.y, -10.0f, 1e-3f);
}

TEST_F(CameraMath, MainCameraIsTheFirstMarkedMainElseTheFirstEnabled) {
    ASSERT_NE(Camera::Main(), nullptr) << "the scene's own camera";
    // The scene brings a camera of its own, which would win over the ones made below. The null
    // check after this proves that no other enabled camera is left.
    Camera::Main()->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& ui = MakeCamera({0, 0, 0}, {0, 0, 0}, "UI");
    ui.SetMain(false);
    EXPECT_EQ(Camera::Main(), &ui) << "the only camera";
    // Never marked here and added after "UI", yet it wins: a new camera counts as main unless
    // SetMain(false) is called.
    Camera& world = MakeCamera({0, 0, 0}, {0, 0, 0}, "World");
    EXPECT_EQ(Camera::Main(), &world);
    world.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &ui);
}

}  // namespace
}  // namespace engine::test

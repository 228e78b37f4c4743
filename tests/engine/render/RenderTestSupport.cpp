/*
 * Compares colours and runs the fixture for offscreen scene tests. SetUp creates the host, hands
 * it to the application and starts that; each Frame then steps the application once, and pixels
 * are read back from the host.
 */
#include "RenderTestSupport.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"

#include <cmath>
#include <cstdlib>

namespace engine::test {

::testing::AssertionResult Near(Rgba32 actual, Rgba32 expected, int tolerance) {
    // With tolerance 3, an expected 140 accepts 137 to 143.
    const bool ok = std::abs(actual.r - expected.r) <= tolerance &&
                    std::abs(actual.g - expected.g) <= tolerance &&
                    std::abs(actual.b - expected.b) <= tolerance;
    if (ok)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << "), expected ("
           << int(expected.r) << ", " << int(expected.g) << ", " << int(expected.b) << ") within "
           << tolerance;
}

void RenderScene::SetUp() {
    std::string error;
    m_Host = OffscreenHost::Create(kWidth, kHeight, {}, 1, &error);
    ASSERT_TRUE(m_Host) << error;
    m_Host->SetRenderEveryFrame(true);
    AppSettings settings;
    settings.headless = true;
    settings.assetsRoot = FORCERUN_TEST_ASSETS_DIR;
    settings.initialScene = m_InitialScene;
    m_App = std::make_unique<Application>(settings);
    m_App->SetFrameHost(m_Host.get());
    ASSERT_TRUE(m_App->Start());
}

void RenderScene::TearDown() {
    // The application goes first because it was given a raw pointer to the host.
    m_App.reset();
    m_Host.reset();
}

void RenderScene::Frame() {
    m_App->Step(1);
}

Rgba32 RenderScene::PixelAt(const Vec3& screen) const {
    // A bare cast would turn -0.5 into 0, a pixel inside the frame; floor gives -1.
    return Pixel(static_cast<int>(std::floor(screen.x)), static_cast<int>(std::floor(screen.y)));
}

SceneObject& RenderScene::Find(const std::string& name) {
    // Only root objects of the active scene are searched, not children.
    if (SceneObject* root = m_App->GetWorld().ActiveScene().FindRoot(name))
        return *root;
    throw std::runtime_error("no object " + name);
}

}  // namespace engine::test

// Canvases drawn offscreen and read back: colours where the graphics are, masks, group alpha,
// and the gallery scene's draw calls.

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/platform/FrameHosts.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace engine::test {
namespace {

::testing::AssertionResult Near(Rgba32 actual, Rgba32 expected, int tolerance = 3) {
    // Alpha is left out, though callers pass one. The bound is inclusive: at the default 3, a
    // channel of 252 matches 255 and 251 does not.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                         << "), expected (" << int(expected.r) << ", " << int(expected.g) << ", "
                                         << int(expected.b) << ")";
}

class UiRenderTest : public ::testing::Test {
protected:
    void Open(std::string assets, std::string scene, int width, int height) {
        // The screen, the offscreen target and the settings all get one size, so a UI pixel and a
        // PixelAt coordinate mean the same point.
        Screen::SetSize(width, height);
        std::string error;
        m_Host = OffscreenHost::Create(width, height, {}, 1, &error);
        ASSERT_TRUE(m_Host) << error;
        m_Host->SetRenderEveryFrame(true);
        AppSettings settings;
        settings.headless = true;
        settings.assetsRoot = std::move(assets);
        settings.initialScene = std::move(scene);
        settings.width = width;
        settings.height = height;
        m_App = std::make_unique<Application>(settings);
        // The application borrows the host through a raw pointer while m_Host owns it, so the host
        // has to live longer.
        m_App->SetFrameHost(m_Host.get());
        ASSERT_TRUE(m_App->Start());
    }
    void TearDown() override {
        // The borrower goes first. The members are declared host before application, so their own
        // destruction would follow the same order.
        m_App.reset();
        m_Host.reset();
        Screen::SetSize(540, 960);
    }
    SceneObject& Rect(const char* name, SceneObject* parent, Vec2 position, Vec2 size, Rgba32 color) {
        SceneObject* o = SceneObject::Create(name, parent);
        auto* r = o->AddComponent<RectTransform>();
        r->SetAnchors(Vec2(0), Vec2(0));
        r->SetPivot(Vec2(0));
        r->SetAnchoredPosition(position);
        r->SetSizeDelta(size);
        o->AddComponent<Image>()->SetColor(color);
        return *o;
    }

    std::unique_ptr<OffscreenHost> m_Host;
    std::unique_ptr<Application> m_App;
};

TEST_F(UiRenderTest, GraphicsDrawOverTheSceneWithMasksAndGroupAlpha) {
    // A 2x screen: 72 × 128 reference units on 144 × 256 pixels.
    Open(FORCERUN_TEST_ASSETS_DIR, "", 144, 256);
    SceneObject* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    // Both axes give a scale of 2 (144 / 72 and 256 / 128), so the scaler's width or height match
    // makes no difference.
    scaler->SetReferenceResolution(Vec2(72, 128));
    canvas->AddComponent<Canvas>();
    Rect("Red", canvas, Vec2(10, 10), Vec2(20, 20), Rgba32{255, 0, 0, 255});
    // A mask 20 units wide holding a 40-wide green bar: only its left half shows.
    SceneObject& view = Rect("View", canvas, Vec2(40, 10), Vec2(20, 20), Rgba32{0, 0, 255, 255});
    // The mask cuts children at the view's own rect, pixels x 80 to 120, while the bar reaches
    // from 80 to 160. The view's own blue image is still drawn.
    view.AddComponent<RectMask>();
    Rect("Bar", &view, Vec2(0, 5), Vec2(40, 10), Rgba32{0, 255, 0, 255});
    // White at half alpha over the red square's upper half.
    SceneObject& group = Rect("Veil", canvas, Vec2(10, 20), Vec2(20, 10), Rgba32{255, 255, 255, 255});
    group.AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    m_App->Step(2);

    // PixelAt counts y from the bottom, as the units do: 30 is unit 15, in the bare half of the
    // red square, and 50 is unit 25, under the veil. White at 0.5 over red keeps red at 255 and
    // lifts green and blue to about 128.
    EXPECT_TRUE(Near(m_Host->PixelAt(40, 30), Rgba32{255, 0, 0, 255}));       // red, lower half
    EXPECT_TRUE(Near(m_Host->PixelAt(40, 50), Rgba32{255, 128, 128, 255}, 4)); // veiled
    EXPECT_TRUE(Near(m_Host->PixelAt(100, 40), Rgba32{0, 255, 0, 255}));      // bar inside the mask
    EXPECT_TRUE(Near(m_Host->PixelAt(100, 24), Rgba32{0, 0, 255, 255}));      // the view itself
    // Past the mask's right edge (x 120 px) the bar is cut: the background shows.
    EXPECT_FALSE(Near(m_Host->PixelAt(130, 40), Rgba32{0, 255, 0, 255}));
    // The mask and the group's alpha must not split the batch: four graphics go out in one call.
    EXPECT_EQ(UiSystem::Instance().LastDrawCalls(), 1);
}

TEST_F(UiRenderTest, AWorldCanvasIsDrawnThroughTheMainCameraAndTakesNoPointers) {
    Open(FORCERUN_TEST_ASSETS_DIR, "", 120, 200);
    SceneObject* cameraObject = SceneObject::Create("Camera");
    cameraObject->GetTransform().SetPosition(Vec3(0, 0, -10));
    cameraObject->AddComponent<Camera>();
    // A caption 2 × 2 world units at the origin, facing the camera.
    SceneObject* canvas = SceneObject::Create("Caption");
    canvas->AddComponent<RectTransform>()->SetSizeDelta(Vec2(2, 2));
    canvas->AddComponent<Canvas>()->SetRenderMode(CanvasRenderMode::WorldSpace);
    SceneObject& label = Rect("Plate", canvas, Vec2(0), Vec2(2), Rgba32{255, 255, 0, 255});
    label.GetComponent<RectTransform>()->SetAnchors(Vec2(0), Vec2(0));
    m_App->Step(2);
    // The camera looks from z -10 straight at the origin, so the caption lands on the middle of
    // the 120 × 200 target.
    EXPECT_TRUE(Near(m_Host->PixelAt(60, 100), Rgba32{255, 255, 0, 255}));
    EXPECT_FALSE(Near(m_Host->PixelAt(5, 5), Rgba32{255, 255, 0, 255}));
    // The same pixel that shows the plate hits nothing here: seen, but not touchable.
    EXPECT_EQ(UiSystem::Instance().Events().Raycast(Vec2(60, 100)), nullptr);
}

TEST_F(UiRenderTest, TheGallerySceneDrawsEveryWidgetInAFewCalls) {
    Open(FORCERUN_TEST_ASSETS_DIR "/../../../../assets", "UiGallery", 540, 960);
    m_App->Step(3);
    const int calls = UiSystem::Instance().LastDrawCalls();
    RecordProperty("draw_calls", calls);
    std::printf("gallery draw calls: %d\n", calls);
    // The lower bound keeps an empty frame from passing, and the upper one is a budget that fails
    // when a change breaks batching.
    EXPECT_GT(calls, 0);
    EXPECT_LE(calls, 6);
    // The start button's orange is where the scene puts it.
    Canvas* canvas = m_App->GetWorld().FindFirstObjectOfType<Canvas>();
    ASSERT_NE(canvas, nullptr);
    SceneObject* button = canvas->GetSceneObject().FindByPath("Panel/Buttons/StartButton");
    ASSERT_NE(button, nullptr);
    const auto corners = button->GetComponent<RectTransform>()->GetWorldCorners();
    // Corners 0 and 1 are the ends of the left edge, so the sample lies six pixels inside it at
    // half height. On a screen canvas world corners are already pixels.
    EXPECT_TRUE(Near(m_Host->PixelAt(static_cast<int>(corners[0].x) + 6, static_cast<int>((corners[0].y + corners[1].y) / 2)),
                     Rgba32{255, 140, 40, 255}));
}

}  // namespace
}  // namespace engine::test

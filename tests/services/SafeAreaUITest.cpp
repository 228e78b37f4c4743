// The safe-area fit of a rect on a full-screen canvas.
#include "UiTestSupport.h"

#include "engine/core/Screen.h"
#include "services/SafeAreaUI.h"

#include <gtest/gtest.h>

namespace forcerun {
namespace {

using engine::Screen;
using engine::ScreenRect;
using engine::Vec2;

// Overrides the safe area, lets frames run and checks that the rect's anchors become that area as
// fractions of the screen. SetUp does the first fit, so a test starts from a fitted rect and then
// changes the screen, the anchors or the area before the next Frame. The override is static state
// of Screen, so SetUp sets it again for each test.
class SafeAreaTest : public engine::test::UiWorld {
protected:
    void SetUp() override {
        UiWorld::SetUp();
        Screen::SetSafeAreaOverride(ScreenRect{0.0f, 64.0f, 720.0f, 1152.0f});
        engine::SceneObject& canvas = MakeCanvas();
        m_Area = &MakeRect("SafeArea", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(50.0f));
        m_Area->AddComponent<SafeAreaUI>();
        Frame();
    }

    void ExpectAnchors(Vec2 min, Vec2 max) {
        engine::RectTransform& rect = RectOf(*m_Area);
        EXPECT_FLOAT_EQ(rect.AnchorMin().x, min.x);
        EXPECT_FLOAT_EQ(rect.AnchorMin().y, min.y);
        EXPECT_FLOAT_EQ(rect.AnchorMax().x, max.x);
        EXPECT_FLOAT_EQ(rect.AnchorMax().y, max.y);
        EXPECT_EQ(rect.SizeDelta(), Vec2(0.0f));
    }

    engine::SceneObject* m_Area = nullptr;
};

TEST_F(SafeAreaTest, FitsOnCreationAndOnAnOrientationChange) {
    // 64 / 1280 = 0.05 and (64 + 1152) / 1280 = 0.95.
    ExpectAnchors(Vec2(0.0f, 0.05f), Vec2(1.0f, 0.95f));

    // Turned on its side: the notch now takes the left edge.
    Screen::SetSafeAreaOverride(std::nullopt);
    Resize(1280, 720);
    Screen::SetSafeAreaOverride(ScreenRect{128.0f, 0.0f, 1024.0f, 720.0f});
    Frame();
    ExpectAnchors(Vec2(0.1f, 0.0f), Vec2(0.9f, 1.0f));
    Frame();
    const auto corners = RectOf(*m_Area).GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 128.0f, 0.01f);
    EXPECT_NEAR(corners[2].x, 1152.0f, 0.01f);
}

TEST_F(SafeAreaTest, TheSameOrientationEveryFrameFitsOnce) {
    // Anchors no safe area here would give serve as a marker: a refit in the five frames would
    // overwrite them.
    RectOf(*m_Area).SetAnchors(Vec2(0.2f), Vec2(0.3f));
    Frame(5);
    ExpectAnchors(Vec2(0.2f), Vec2(0.3f));
}

TEST_F(SafeAreaTest, ASafeAreaChangeAtTheSameOrientationRefits) {
    Screen::SetSafeAreaOverride(ScreenRect{0.0f, 128.0f, 720.0f, 1024.0f});
    Frame();
    ExpectAnchors(Vec2(0.0f, 0.1f), Vec2(1.0f, 0.9f));
}

}  // namespace
}  // namespace forcerun

// Rects inside their parents, canvases on screens of other sizes and densities.

#include "UiTestSupport.h"

#include "engine/core/Screen.h"
#include "engine/ui/Image.h"

namespace engine::test {
namespace {

// One row of the table below. The rows are filled by position, so the order of these members must
// match them.
struct RectCase {
    const char* name;
    // The size is added to the span between the anchors: anchors from 0 to 1 over a width of 400
    // with a size of -20 give 380. Where both anchors meet in a point the span is 0 and the size
    // is the size itself.
    Vec2 anchorMin, anchorMax, pivot, position, size;
    // Measured from the rect's own pivot, so its corner is minus pivot times size: a pivot of
    // (0.25, 0.75) on 100 by 100 gives (-25, -75).
    Rect rect;            // expected, local units
    // The pivot's share of the anchor span plus the position. For the lower-left corner that is
    // -200 + 10 = -190 and -100 + 20 = -80.
    Vec2 localPosition;   // expected pivot position in the parent (parent's pivot at its origin)
};

// The parent is 400 × 200 with its pivot in the middle, so its rect is (-200, -100) to (200, 100).
const RectCase kCases[] = {
    {"centred point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}, {0, 0}},
    {"pinned to the lower-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {0, 0, 100, 50}, {-190, -80}},
    {"pinned top-right, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {60, 40}, {-60, -40, 60, 40}, {195, 95}},
    {"stretched over the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-200, -100, 400, 200}, {0, 0}},
    {"stretched with a margin of 10", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {-190, -90, 380, 180}, {0, 0}},
    {"stretched across the top, 30 high", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {-200, -30, 400, 30}, {0, 100}},
    {"left half, pivot left", {0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {0, -100, 200, 200}, {-200, 0}},
    {"offset pivot moves the rect, not the point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {0, 0}, {100, 100}, {-25, -75, 100, 100}, {0, 0}},
};

class RectLayoutTest : public UiWorld {};

TEST_F(RectLayoutTest, AnchorAndPivotCases) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& parent = MakeRect("Parent", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(400, 200));
    for (const RectCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The children of earlier rows stay under the parent. That does no harm, because without a
        // layout group siblings do not move each other.
        SceneObject& child = MakeRect(c.name, parent, c.anchorMin, c.anchorMax, c.position, c.size, c.pivot);
        Frame();
        const Rect r = RectOf(child).GetRect();
        EXPECT_FLOAT_EQ(r.x, c.rect.x);
        EXPECT_FLOAT_EQ(r.y, c.rect.y);
        EXPECT_FLOAT_EQ(r.width, c.rect.width);
        EXPECT_FLOAT_EQ(r.height, c.rect.height);
        EXPECT_FLOAT_EQ(child.GetTransform().LocalPosition().x, c.localPosition.x);
        EXPECT_FLOAT_EQ(child.GetTransform().LocalPosition().y, c.localPosition.y);
    }
}

TEST_F(RectLayoutTest, ParentResizeReflowsStretchedChildren) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& parent = MakeRect("Parent", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(400, 200));
    SceneObject& child = MakeRect("Child", parent, Vec2(0, 0), Vec2(1, 1), Vec2(0.0f), Vec2(-20, -20));
    Frame();
    // The parent's anchors meet in a point, so this is its new size. The child itself is not
    // touched.
    RectOf(parent).SetSizeDelta(Vec2(200, 100));
    Frame();
    // The child keeps its margin: 200 - 20 = 180, and 100 - 20 = 80 in height.
    EXPECT_FLOAT_EQ(RectOf(child).GetRect().width, 180.0f);
    EXPECT_FLOAT_EQ(RectOf(child).GetRect().height, 80.0f);
}

TEST_F(RectLayoutTest, MovingTheTransformMovesTheAnchoredPosition) {
    // The game's status display chases its player by setting the Transform's local position.
    SceneObject& canvas = MakeCanvas();
    SceneObject& child = MakeRect("Status", canvas, Vec2(0.5f), Vec2(0.5f), Vec2(10, 20), Vec2(50));
    Frame();
    child.GetTransform().SetLocalPosition(Vec3(-100, 300, 0));
    Frame();
    // The child is anchored to the canvas's centre, where the canvas's pivot is, so both positions
    // carry the same numbers.
    EXPECT_EQ(RectOf(child).AnchoredPosition(), Vec2(-100, 300));
    // The layout must take the new position over and not put the old (10, 20) back.
    EXPECT_EQ(child.GetTransform().LocalPosition(), Vec3(-100, 300, 0));
}

TEST_F(RectLayoutTest, WorldCornersAndHitTestOnTheScreen) {
    SceneObject& canvas = MakeCanvas();
    // 100 × 50 in the lower-left corner, 10 units in.
    SceneObject& child = MakeRect("Corner", canvas, Vec2(0), Vec2(0), Vec2(10, 10), Vec2(100, 50), Vec2(0));
    Frame();
    // Corner 0 is the lower-left, 1 the upper-left and 2 the upper-right. At this scale of 1 a
    // unit is one pixel, counted from the screen's lower-left.
    const auto corners = RectOf(child).GetWorldCorners();
    EXPECT_TRUE(math::ApproxEqual(corners[0], Vec3(10, 10, 0), 1e-3f));
    EXPECT_TRUE(math::ApproxEqual(corners[2], Vec3(110, 60, 0), 1e-3f));
    EXPECT_TRUE(RectOf(child).ContainsWorldPoint(Vec2(50, 30)));
    // The right edge is at 10 + 100 = 110, so x = 120 is outside while y = 30 is within the
    // height.
    EXPECT_FALSE(RectOf(child).ContainsWorldPoint(Vec2(120, 30)));
}

// ---------------------------------------------------------------------------------------------
// The scaler

struct ScreenCase {
    const char* name;
    int width, height;
    // 0 takes the scale from the width, 1 from the height.
    float match;
    float scale;     // expected pixels per unit
    Vec2 canvasSize; // expected canvas rect in units
};

// The reference is 720 by 1280. The default window gives 540 / 720 = 0.75, and 960 / 0.75 brings
// back 1280 units. The wide screen matched on width gives 1440 / 720 = 2 and leaves only 1280 / 2
// = 640 units of height; matched on height its scale is 1.
const ScreenCase kScreens[] = {
    {"the reference screen", 720, 1280, 0.0f, 1.0f, {720, 1280}},
    {"a 2x phone", 1440, 2560, 0.0f, 2.0f, {720, 1280}},
    {"the default window", 540, 960, 0.0f, 0.75f, {720, 1280}},
    {"a wide screen matched on width", 1440, 1280, 0.0f, 2.0f, {720, 640}},
    {"a wide screen matched on height", 1440, 1280, 1.0f, 1.0f, {1440, 1280}},
};

TEST_F(RectLayoutTest, CanvasScalesToTheScreen) {
    for (const ScreenCase& s : kScreens) {
        SCOPED_TRACE(s.name);
        Resize(s.width, s.height);
        SceneObject& canvas = MakeCanvas(s.match);
        // A 100-unit square pinned 20 units from the upper-right corner.
        SceneObject& badge = MakeRect("Badge", canvas, Vec2(1), Vec2(1), Vec2(-20, -20), Vec2(100), Vec2(1));
        Frame();
        EXPECT_FLOAT_EQ(canvas.GetComponent<Canvas>()->ScaleFactor(), s.scale);
        EXPECT_FLOAT_EQ(RectOf(canvas).GetRect().width, s.canvasSize.x);
        EXPECT_FLOAT_EQ(RectOf(canvas).GetRect().height, s.canvasSize.y);
        const auto corners = RectOf(badge).GetWorldCorners();
        const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
        // The margin is in units and grows with the scale: on the 2x phone the right edge is at
        // 1440 - 40 = 1400.
        EXPECT_NEAR(corners[2].x, w - 20 * s.scale, 1e-2f);
        EXPECT_NEAR(corners[2].y, h - 20 * s.scale, 1e-2f);
        // 20 units of margin plus 100 of width: 1440 - 240 = 1200 on the same phone.
        EXPECT_NEAR(corners[0].x, w - 120 * s.scale, 1e-2f);
        // All rows run in one world, so this canvas is switched off before the next one is made
        // for another screen size.
        canvas.GetComponent<Canvas>()->SetEnabled(false);
    }
}

TEST_F(RectLayoutTest, WindowResizeRelaysOutWithoutAnyCall) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& bar = MakeRect("Bar", canvas, Vec2(0, 1), Vec2(1, 1), Vec2(0), Vec2(0, 100), Vec2(0.5f, 1));
    bar.AddComponent<Image>();
    Frame();
    // Nothing but the screen changes; neither the canvas nor the bar is told.
    Resize(1440, 2560);
    Frame();
    // Fetched after the second Frame(), once the new size has been laid out.
    const auto corners = RectOf(bar).GetWorldCorners();
    EXPECT_NEAR(corners[1].y, 2560.0f, 1e-2f);
    // The bar's 100 units are 200 pixels at the new scale of 1440 / 720 = 2, so its lower edge is
    // at 2360.
    EXPECT_NEAR(corners[0].y, 2560.0f - 200.0f, 1e-2f);
    EXPECT_NEAR(corners[2].x, 1440.0f, 1e-2f);
    // The batched vertices follow: canvas units stay the same, the canvas transform doubles.
    EXPECT_FLOAT_EQ(canvas.GetTransform().LocalScale().x, 2.0f);
}

}  // namespace
}  // namespace engine::test

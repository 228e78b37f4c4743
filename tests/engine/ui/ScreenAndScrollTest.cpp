// The screen's orientation, safe area and change event; scroll views under a finger.

#include "UiTestSupport.h"

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/CommandLine.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"

#include <variant>

namespace engine::test {
namespace {

// The screen is static state that outlives a test, so the fixture drops the override and restores
// 540 × 960 for whichever test runs next.
class ScreenTest : public ::testing::Test {
protected:
    void TearDown() override {
        Screen::SetSafeAreaOverride(std::nullopt);
        Screen::SetSize(540, 960, 1.0f);
    }
};

TEST_F(ScreenTest, OrientationFollowsTheAspectAndChangesAreAnnounced) {
    int changes = 0;
    // The listener captures a local counter by reference. It must be removed before the test
    // returns, or TearDown's resize would call into a dead stack frame.
    const EventToken token = Screen::OnChanged().Add([&] { ++changes; });
    Screen::SetSize(540, 960);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(changes, 0);  // the same size again is no change
    Screen::SetSize(960, 540);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeLeft);
    Screen::SetSafeAreaOverride(ScreenRect{0, 0, 900, 540});
    EXPECT_EQ(changes, 2);
    Screen::OnChanged().Remove(token);
}

TEST_F(ScreenTest, TheSafeAreaIsTheWholeScreenUnlessOverriddenAndNeverLeavesIt) {
    Screen::SetSize(540, 960);
    EXPECT_EQ(Screen::SafeArea(), (ScreenRect{0, 0, 540, 960}));
    Screen::SetSafeAreaOverride(ScreenRect{0, 34, 540, 880});
    EXPECT_EQ(Screen::SafeArea(), (ScreenRect{0, 34, 540, 880}));
    // A smaller window clips the override instead of reaching past the screen.
    Screen::SetSize(400, 800);
    // The override spans y 34 to 914; cut at the new height it keeps 800 - 34 = 766, and its width
    // drops from 540 to 400.
    EXPECT_EQ(Screen::SafeArea(), (ScreenRect{0, 34, 400, 766}));
}

TEST_F(ScreenTest, SafeAreaOnTheCommandLine) {
    const auto good = ParseCommandLine(std::vector<std::string_view>{"--safe-area", "0,68,1080,2212"});
    ASSERT_TRUE(std::holds_alternative<ParsedCommandLine>(good));
    EXPECT_EQ(std::get<ParsedCommandLine>(good).safeArea, (ScreenRect{0, 68, 1080, 2212}));
    Screen::SetSize(1080, 2400);
    // Nothing here calls SetSafeAreaOverride, so this holds only if a successful parse also gives
    // its rectangle to the screen. It ends at 2280, below 2400, so nothing is clipped.
    EXPECT_EQ(Screen::SafeArea(), (ScreenRect{0, 68, 1080, 2212}));
    for (const char* bad : {"0,68,1080", "0,68,1080,2212,5", "a,b,c,d", "0,0,0,100", "-1,0,10,10", "0,,10,10"}) {
        const auto result = ParseCommandLine(std::vector<std::string_view>{"--safe-area", bad});
        ASSERT_TRUE(std::holds_alternative<CommandLineError>(result)) << bad;
        EXPECT_EQ(std::get<CommandLineError>(result).message.rfind("forcerun: --safe-area: ", 0), 0u) << bad;
    }
}

// ---------------------------------------------------------------------------------------------
// Scroll views

class ScrollTest : public UiWorld {
protected:
    /// A 300-unit high view at (100, 100) over a list of ten 100-unit rows (1000 high).
    ScrollRect& MakeList(SceneObject& canvas) {
        // Anchors and pivot at the lower left put the view at x 100 to 500 and y 100 to 400. The
        // test screen is as wide as the canvas's 720 reference, so units double as finger pixels.
        SceneObject& view = MakeRect("View", canvas, Vec2(0), Vec2(0), Vec2(100), Vec2(400, 300), Vec2(0));
        view.AddComponent<Image>();
        view.AddComponent<RectMask>();
        // Hung from the view's top edge, the content has anchored y 0 at the top of the list and
        // 1000 - 300 = 700 at its end. The height comes from the fitter during layout, so callers
        // step a frame before dragging.
        SceneObject& content = MakeRect("Content", view, Vec2(0, 1), Vec2(1, 1), Vec2(0), Vec2(0, 0), Vec2(0.5f, 1));
        content.AddComponent<VerticalLayoutGroup>()->SetChildForceExpand(true, false);
        content.AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
        for (int i = 0; i < 10; ++i) {
            SceneObject& row = MakeRect("Row", content);
            row.AddComponent<LayoutElement>()->SetPreferredSize(Vec2(-1, 100));
            row.AddComponent<Image>();
        }
        auto* scroll = view.AddComponent<ScrollRect>();
        scroll->SetContent(&RectOf(content));
        return *scroll;
    }
    // Each move gets its own frame, so the view sees a path, not a jump: 200 pixels in five steps
    // is 40 a frame. The last step already lands on the end point.
    void Drag(Vec2 from, Vec2 to, int steps = 5) {
        Input::InjectFingerDown(0, from);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            Input::InjectFingerMove(0, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            Frame();
        }
        Input::InjectFingerUp(0, to);
        Frame();
    }
};

TEST_F(ScrollTest, AVerticalDragScrollsTheContent) {
    SceneObject& canvas = MakeCanvas();
    ScrollRect& scroll = MakeList(canvas);
    scroll.SetMovementType(ScrollRect::MovementType::Clamped);
    scroll.SetInertia(false);
    Frame();
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1.0f);
    // Up by 200 after the 10 pixels that tell a drag from a tap.
    Drag(Vec2(300, 140), Vec2(300, 340));
    // Without inertia these idle frames must change nothing. The content follows the finger's
    // whole 200 pixels, including those spent telling a drag from a tap.
    Frame(60);
    EXPECT_NEAR(scroll.Content()->AnchoredPosition().y, 200.0f, 1e-3f);
    EXPECT_EQ(scroll.Overshoot(), Vec2(0.0f));
    // With inertia a flick glides on past where the finger left it.
    scroll.SetInertia(true);
    Drag(Vec2(300, 140), Vec2(300, 250));
    const float released = scroll.Content()->AnchoredPosition().y;
    Frame(30);
    EXPECT_GT(scroll.Content()->AnchoredPosition().y, released + 20.0f);
    // Far past the end: clamped at the bottom.
    Drag(Vec2(300, 150), Vec2(300, 1200));
    Frame(120);
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 0.0f);
    EXPECT_NEAR(scroll.Content()->AnchoredPosition().y, 700.0f, 1e-3f);
}

TEST_F(ScrollTest, ElasticContentStretchesPastItsEndAndSpringsBack) {
    SceneObject& canvas = MakeCanvas();
    ScrollRect& scroll = MakeList(canvas);
    // No movement type is set, so the test leans on elastic being the default.
    Frame();
    Input::InjectFingerDown(0, Vec2(300, 350));
    Frame();
    Input::InjectFingerMove(0, Vec2(300, 150));  // down by 200 at the top: past the end
    Frame();
    Input::InjectFingerMove(0, Vec2(300, 140));
    Frame();
    const float stretched = scroll.Content()->AnchoredPosition().y;
    EXPECT_LT(stretched, 0.0f);
    EXPECT_GT(stretched, -200.0f);  // the rubber band gives less than the finger moved
    Input::InjectFingerUp(0, Vec2(300, 140));
    Frame(60);
    EXPECT_NEAR(scroll.Content()->AnchoredPosition().y, 0.0f, 0.5f);
}

TEST_F(ScrollTest, PastEitherEndEveryFrameAfterTheReleaseMovesBackTowardsTheContent) {
    SceneObject& canvas = MakeCanvas();
    ScrollRect& scroll = MakeList(canvas);
    scroll.SetInertia(false);
    Frame();
    struct End {
        const char* name;
        Vec2 from, to;  // a drag that pulls the content past this end
        float rest;     // where the content belongs at this end
    };
    // Down at the top (the content below 0), then up far past the bottom (above 700).
    const End ends[] = {{"top", Vec2(300, 350), Vec2(300, 140), 0.0f},
                        {"bottom", Vec2(300, 120), Vec2(300, 1250), 700.0f}};
    for (const End& end : ends) {
        SCOPED_TRACE(end.name);
        Input::InjectFingerDown(0, end.from);
        Frame();
        for (int i = 1; i <= 5; ++i) {
            Input::InjectFingerMove(0, end.from + (end.to - end.from) * (static_cast<float>(i) / 5.0f));
            Frame();
        }
        Input::InjectFingerUp(0, end.to);
        float distance = std::abs(scroll.Content()->AnchoredPosition().y - end.rest);
        ASSERT_GT(distance, 5.0f) << "the drag stretched it past the end";
        const float side = scroll.Content()->AnchoredPosition().y - end.rest;
        for (int frame = 0; frame < 60; ++frame) {
            Frame();
            const float offset = scroll.Content()->AnchoredPosition().y - end.rest;
            EXPECT_LE(std::abs(offset), distance + 1e-4f) << "frame " << frame << ": it moved away";
            EXPECT_GE(offset * side, -1e-3f) << "frame " << frame << ": it sprang through its end";
            distance = std::abs(offset);
        }
        EXPECT_LT(distance, 0.5f);
    }
}

TEST_F(ScrollTest, ADragOnAButtonInsideScrollsWithoutClickingIt) {
    SceneObject& canvas = MakeCanvas();
    ScrollRect& scroll = MakeList(canvas);
    int clicks = 0;
    // It handles clicks only, so the drag has to find its way up to the ScrollRect on the view.
    // The counter pointer must be set before a click arrives, since the handler dereferences it.
    struct Clicker : Component, IPointerClickHandler {
        int* clicks = nullptr;
        void OnPointerClick(PointerEventData&) override { ++*clicks; }
    };
    SceneObject& firstRow = scroll.Content()->GetSceneObject().Child(0);
    firstRow.AddComponent<Clicker>()->clicks = &clicks;
    Frame();
    // Thirty pixels pass the 10-pixel drag threshold. The row moves from y 300–400 to 330–430, so
    // the press at 350 and the release at 380 are both on it, and only the drag keeps the click
    // away. The tap at 370 still hits it.
    Drag(Vec2(300, 350), Vec2(300, 380));
    EXPECT_EQ(clicks, 0);
    Tap(0, Vec2(300, 370));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine::test

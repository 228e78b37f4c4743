// Pointers into events: what is hit, what is told, and what is not.

#include "UiTestSupport.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"

#include <string>
#include <vector>

namespace engine::test {
namespace {

/// Writes every pointer event it gets into a shared journal as "<object> <event>".
class Journal : public Component,
                public IPointerDownHandler,
                public IPointerUpHandler,
                public IPointerEnterHandler,
                public IPointerExitHandler,
                public IPointerClickHandler {
public:
    // Borrowed, not owned, and null until Panel sets it. Log writes through it without a check, so
    // a Journal added by hand needs this pointer before the first pointer event reaches it.
    std::vector<std::string>* lines = nullptr;
    void OnPointerDown(PointerEventData&) override { Log("down"); }
    void OnPointerUp(PointerEventData&) override { Log("up"); }
    void OnPointerEnter(PointerEventData&) override { Log("enter"); }
    void OnPointerExit(PointerEventData&) override { Log("exit"); }
    void OnPointerClick(PointerEventData&) override { Log("click"); }

private:
    // The object's name becomes part of the entry, so "Front" and "down" give "Front down".
    // Renaming a panel in a test therefore means changing its expected lines too.
    void Log(const char* what) { lines->push_back(GetSceneObject().Name() + " " + what); }
};

// All panels of a test write into the one m_Lines, so a comparison with the whole list checks the
// order of events across objects and also that nobody else was told anything.
class EventRoutingTest : public UiWorld {
protected:
    // Anchors and pivot are all zero, which makes `position` the panel's lower-left corner,
    // counted from the parent's lower-left. The Image gives the pointer something to hit; the
    // Journal only listens.
    SceneObject& Panel(const std::string& name, SceneObject& parent, Vec2 position, Vec2 size) {
        SceneObject& o = MakeRect(name, parent, Vec2(0), Vec2(0), position, size, Vec2(0));
        o.AddComponent<Image>();
        o.AddComponent<Journal>()->lines = &m_Lines;
        return o;
    }
    // Each Journal holds a pointer to this vector, so it has to outlive the events sent to them.
    // Entries pile up until a test clears them between taps.
    std::vector<std::string> m_Lines;
};

using Lines = std::vector<std::string>;

// Back covers 0 to 300 on both axes and Front 100 to 400. The point (200, 200) lies in both, while
// (50, 50) lies in Back alone.
TEST_F(EventRoutingTest, TheTopMostOfOverlappingTargetsTakesTheTap) {
    SceneObject& canvas = MakeCanvas();
    Panel("Back", canvas, Vec2(0), Vec2(300));
    Panel("Front", canvas, Vec2(100), Vec2(300));  // drawn later: on top where they overlap
    Frame();
    Tap(0, Vec2(200, 200));
    // Comparing the full list also proves that Back, which lies under the same point, hears
    // nothing. The exit comes last because the lifted finger is no longer over anything.
    EXPECT_EQ(m_Lines, (Lines{"Front enter", "Front down", "Front up", "Front click", "Front exit"}));
    m_Lines.clear();
    Tap(0, Vec2(50, 50));
    EXPECT_EQ(m_Lines, (Lines{"Back enter", "Back down", "Back up", "Back click", "Back exit"}));
}

TEST_F(EventRoutingTest, TheHigherSortOrderCanvasIsOnTop) {
    // The canvas with the higher order is made first on purpose: if creation order decided, the
    // other one would win and the test would fail.
    SceneObject& top = MakeCanvas(0.0f, 10);
    SceneObject& bottom = MakeCanvas(0.0f, 0);  // enabled later, but sorted below
    Panel("OnTop", top, Vec2(0), Vec2(300));
    Panel("Below", bottom, Vec2(0), Vec2(300));
    Frame();
    Tap(0, Vec2(100, 100));
    // Stops the test here when nothing was hit, since reading m_Lines[0] of an empty vector is
    // undefined.
    ASSERT_FALSE(m_Lines.empty());
    EXPECT_EQ(m_Lines[0], "OnTop enter");
}

TEST_F(EventRoutingTest, AGroupThatBlocksNothingLetsTouchesThrough) {
    SceneObject& canvas = MakeCanvas();
    Panel("Back", canvas, Vec2(0), Vec2(300));
    SceneObject& cover = Panel("Cover", canvas, Vec2(0), Vec2(300));
    auto* group = cover.AddComponent<CanvasGroup>();
    // Cover has exactly Back's rect, so every point that reaches Back has first passed through
    // Cover.
    group->SetBlocksRaycasts(false);
    Frame();
    Tap(0, Vec2(100, 100));
    EXPECT_EQ(m_Lines, (Lines{"Back enter", "Back down", "Back up", "Back click", "Back exit"}));

    // Blocking again: the cover takes it.
    m_Lines.clear();
    // There is no Frame() of its own between this switch and the tap: the new setting has to count
    // by the time the tap is routed.
    group->SetBlocksRaycasts(true);
    Tap(0, Vec2(100, 100));
    ASSERT_FALSE(m_Lines.empty());
    EXPECT_EQ(m_Lines[0], "Cover enter");
}

TEST_F(EventRoutingTest, ANonInteractableGroupCatchesTouchesButSendsNothing) {
    SceneObject& canvas = MakeCanvas();
    Panel("Back", canvas, Vec2(0), Vec2(300));
    // Anchors from 0 to 1 with no extra size stretch this over the whole canvas. It has no graphic
    // itself; the group acts on Inner below it.
    SceneObject& screen = MakeRect("Screen", canvas, Vec2(0), Vec2(1), Vec2(0), Vec2(0));
    screen.AddComponent<CanvasGroup>()->SetInteractable(false);
    Panel("Inner", screen, Vec2(0), Vec2(300));
    Frame();
    Tap(0, Vec2(100, 100));
    // Back lies under the same point and must stay silent as well, which is the difference from a
    // group that does not block raycasts. The message after << is evaluated only on failure, so
    // m_Lines[0] is not read while the list is empty.
    EXPECT_TRUE(m_Lines.empty()) << m_Lines[0];
}

TEST_F(EventRoutingTest, AnInactiveObjectOrDisabledGraphicIsNotHit) {
    SceneObject& canvas = MakeCanvas();
    Panel("Back", canvas, Vec2(0), Vec2(300));
    SceneObject& hidden = Panel("Hidden", canvas, Vec2(0), Vec2(300));
    SceneObject& ghost = Panel("Ghost", canvas, Vec2(0), Vec2(300));
    hidden.SetActive(false);
    // Only the graphic is switched off here; the object and its Journal stay active. Hidden covers
    // the other case, a whole object that is inactive.
    ghost.GetComponent<Image>()->SetEnabled(false);
    Frame();
    // Back was made first, so it is child 0. Both panels above it have the same rect, and either
    // one would be returned instead if it still counted.
    EXPECT_EQ(&UiSystem::Instance().Events().Raycast(Vec2(100, 100))->GetSceneObject(), &canvas.Child(0));
}

TEST_F(EventRoutingTest, LeavingWhilePressedExitsAndGivesNoClick) {
    SceneObject& canvas = MakeCanvas();
    Panel("Button", canvas, Vec2(0), Vec2(200));
    Frame();
    // Each step gets a frame of its own, so that press, move and release are routed one after the
    // other.
    Input::InjectFingerDown(0, Vec2(100, 100));
    Frame();
    Input::InjectFingerMove(0, Vec2(500, 500));
    Frame();
    Input::InjectFingerUp(0, Vec2(500, 500));
    Frame();
    // The exit belongs to the move. The release still goes to the object that was pressed,
    // although the finger is at (500, 500) by then, and there is no click because it did not lift
    // over the button.
    EXPECT_EQ(m_Lines, (Lines{"Button enter", "Button down", "Button exit", "Button up"}));
}

TEST_F(EventRoutingTest, TwoFingersOnTwoButtonsBothClick) {
    SceneObject& canvas = MakeCanvas();
    int leftClicks = 0, rightClicks = 0;
    SceneObject& left = MakeRect("Left", canvas, Vec2(0), Vec2(0), Vec2(0), Vec2(200), Vec2(0));
    left.AddComponent<Image>();
    left.AddComponent<Button>()->OnClick().Add([&] { ++leftClicks; });
    SceneObject& right = MakeRect("Right", canvas, Vec2(0), Vec2(0), Vec2(400, 0), Vec2(200), Vec2(0));
    right.AddComponent<Image>();
    right.AddComponent<Button>()->OnClick().Add([&] { ++rightClicks; });
    Frame();
    Input::InjectFingerDown(0, Vec2(100, 100));
    Frame();
    Input::InjectFingerDown(1, Vec2(500, 100));
    Frame();
    // Finger 0 has stayed down while finger 1 landed. Both buttons must be pressed at once, so a
    // press has to be kept per finger.
    EXPECT_TRUE(left.GetComponent<Button>()->IsPressed());
    EXPECT_TRUE(right.GetComponent<Button>()->IsPressed());
    // Both releases fall into the same frame, and neither click may swallow the other.
    Input::InjectFingerUp(0, Vec2(100, 100));
    Input::InjectFingerUp(1, Vec2(500, 100));
    Frame();
    EXPECT_EQ(leftClicks, 1);
    EXPECT_EQ(rightClicks, 1);
}

TEST_F(EventRoutingTest, ADisabledOrNonInteractableButtonGetsNoClick) {
    SceneObject& canvas = MakeCanvas();
    int clicks = 0;
    SceneObject& o = MakeRect("Button", canvas, Vec2(0), Vec2(0), Vec2(0), Vec2(200), Vec2(0));
    o.AddComponent<Image>();
    auto* button = o.AddComponent<Button>();
    button->OnClick().Add([&] { ++clicks; });
    Frame();
    // The Image stays enabled, so the tap still lands on a graphic; it is the button that must
    // refuse it.
    button->SetEnabled(false);
    Tap(0, Vec2(100, 100));
    EXPECT_EQ(clicks, 0);
    button->SetEnabled(true);
    button->SetInteractable(false);
    Tap(0, Vec2(100, 100));
    EXPECT_EQ(clicks, 0);
    // The last tap uses the same point as the two before, which shows that their zero clicks came
    // from the switches and not from a miss.
    button->SetInteractable(true);
    Tap(0, Vec2(100, 100));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventRoutingTest, ATargetDeactivatedWhilePressedLosesItsPress) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& o = Panel("Button", canvas, Vec2(0), Vec2(200));
    Frame();
    Input::InjectFingerDown(0, Vec2(100, 100));
    Frame();
    o.SetActive(false);
    // This frame runs with the object inactive, and here the press is lost. Without it, switching
    // off and on again would fall between two frames.
    Frame();
    o.SetActive(true);
    Input::InjectFingerUp(0, Vec2(100, 100));
    Frame();
    // No up and no click for the press it lost (nor an exit while it was inactive); back for
    // the release, the finger meets it again as it lifts.
    EXPECT_EQ(m_Lines, (Lines{"Button enter", "Button down", "Button enter", "Button exit"}));
}

TEST_F(EventRoutingTest, EventsGoToTheNearestHandlerAboveTheHit) {
    SceneObject& canvas = MakeCanvas();
    int clicks = 0;
    SceneObject& button = MakeRect("Button", canvas, Vec2(0), Vec2(0), Vec2(0), Vec2(200), Vec2(0));
    button.AddComponent<Image>();
    button.AddComponent<Button>()->OnClick().Add([&] { ++clicks; });
    // The label covers the button and is hit first; the click still reaches the button.
    SceneObject& label = MakeRect("Label", button, Vec2(0), Vec2(1), Vec2(0), Vec2(0));
    // The label has a graphic but no click handler, so the click climbs from the hit object
    // through its parents until one handles it.
    label.AddComponent<Image>();
    Frame();
    Tap(0, Vec2(100, 100));
    EXPECT_EQ(clicks, 1);
}

class HighDensityEventTest : public EventRoutingTest {
protected:
    void SetUp() override {
        // Set before the base SetUp runs, so that it already finds the dense screen. 1440 pixels
        // over 720 units give a canvas scale of 2.
        m_Width = 1440;
        m_Height = 2560;
        m_PixelsPerPoint = 2.0f;
        EventRoutingTest::SetUp();
    }
};

TEST_F(HighDensityEventTest, AFingerLandsWhereTheButtonIsDrawn) {
    SceneObject& canvas = MakeCanvas();
    // 100 units square at (300, 300) units: (600, 600) to (800, 800) drawable pixels.
    Panel("Button", canvas, Vec2(300), Vec2(100));
    Frame();
    // 590 pixels are 295 units, 5 short of the button's edge at 300.
    Tap(0, Vec2(590, 590));
    EXPECT_TRUE(m_Lines.empty());
    // 790 pixels are 395 units, just inside the far edge at 400. Taken as units without the
    // division, 790 would miss.
    Tap(0, Vec2(790, 790));
    EXPECT_EQ(m_Lines, (Lines{"Button enter", "Button down", "Button up", "Button click", "Button exit"}));
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

TEST_F(EventRoutingTest, ADestroyedTargetIsNeverHitAgain) {
    SceneObject& canvas = MakeCanvas();
    Panel("Back", canvas, Vec2(0), Vec2(300));
    SceneObject& front = Panel("Front", canvas, Vec2(0), Vec2(300));
    // Front is laid out and hit-testable before it goes, so the test covers a target the UI
    // already knew.
    Frame();
    // The reference `front` dangles once the next Frame() is over and must not be used after that.
    Destroy(front);  // gone at the end of this frame
    Frame();
    Tap(0, Vec2(100, 100));
    EXPECT_EQ(m_Lines, (Lines{"Back enter", "Back down", "Back up", "Back click", "Back exit"}));
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

TEST_F(EventRoutingTest, TheGameCanAskWhetherAFingerIsOnTheUi) {
    SceneObject& canvas = MakeCanvas();
    Panel("Button", canvas, Vec2(0), Vec2(200));
    Frame();
    Input::InjectFingerDown(0, Vec2(100, 100));
    Input::InjectFingerDown(1, Vec2(500, 500));
    Frame();
    const Touch* first = Input::GetTouch(0);
    const Touch* second = Input::GetTouch(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The query takes the touch's fingerId, not its index in the touch list.
    EXPECT_TRUE(UiSystem::Instance().Events().IsPointerOverUi(first->fingerId));
    EXPECT_FALSE(UiSystem::Instance().Events().IsPointerOverUi(second->fingerId));
}

}  // namespace
}  // namespace engine::test

// The gesture model of the first finger: taps, swipes and flicks, several fingers, the mouse,
// unusable positions and replayed input.

#include "PlayerTestSupport.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

namespace forcerun::test {
namespace {

using engine::Vec2;
using TouchType = TouchController::TouchType;

// Leaves room for the scripted gestures: the longest goes 200 px right, to x = 400, and the cases
// reach no lower than y = 360, so every position stays on the screen.
const Vec2 kStart{200.0f, 400.0f};

// One scripted step of a finger. Down, Move and Up read only the offset, Hold reads only the frame
// count, and Cancel reads neither, since it ends the touch wherever the finger was.
struct Action {
    enum Kind { Down, Move, Up, Cancel, Hold } kind;
    // Absolute, not added to the step before: a move to {60, 0} followed by one to {200, 0} leaves
    // the finger 200 px from the start, not 260.
    Vec2 offset{0.0f};  // from kStart
    int frames = 1;
};

struct GestureCase {
    const char* name;
    std::vector<Action> actions;  // the last one ends the touch
    // Expected in the frame of the release. It also tells a flick straight up from no flick at
    // all, as both have the angle 0.
    TouchType type;
    // Degrees clockwise from straight up: right is 90, down 180, left 270.
    float angle;
    // Size per axis without sign, so 40 px left is {40, 0}; the direction is in the angle alone.
    Vec2 flickRange;
};

class TouchControllerTest : public PlayerWorld {
protected:
    void Play(const std::vector<Action>& actions) {
        for (const Action& action : actions) {
            const Vec2 p = kStart + action.offset;
            switch (action.kind) {
                case Action::Down:
                    Down(p);
                    break;
                case Action::Move:
                    MoveTo(p);
                    break;
                case Action::Up:
                    Up(p);
                    break;
                case Action::Cancel:
                    // The controller sees an injected event only when a frame runs, hence the
                    // Hold() after it.
                    engine::Input::InjectFingerCancel(0);
                    Hold();
                    break;
                case Action::Hold:
                    Hold(action.frames);
                    break;
            }
        }
    }

    // The state expected one idle frame after a release. Values are compared exactly because they
    // must be reset, not merely small.
    void ExpectCleared(const TouchController& touch) {
        EXPECT_EQ(touch.GetTouchType(), TouchType::None);
        EXPECT_EQ(touch.GetCurrTouchType(), TouchType::None);
        EXPECT_EQ(touch.GetTouchTime(), 0.0f);
        EXPECT_EQ(touch.GetSwipeDirection(), Vec2(0.0f));
        EXPECT_EQ(touch.GetSwipeRange(), Vec2(0.0f));
        EXPECT_EQ(touch.GetFlickRange(), Vec2(0.0f));
        EXPECT_EQ(touch.GetFlickAngle(), 0.0f);
    }
};

// The thresholds hold for each axis by itself, not for the length of the drag: {29, 29} is about
// 41 px long and {49, 49} about 69 px, yet both stay taps. A flick is judged by the time of the
// whole touch, so a fast last movement after a long hold still ends as a swipe.
TEST_F(TouchControllerTest, GesturesAreClassifiedAtTheirRelease) {
    // 20 frames held make 0.35 s with the move: longer than the 0.3 s a flick may take.
    const std::vector<GestureCase> cases = {
        {"a quick touch without moving", {{Action::Down}, {Action::Up}}, TouchType::Tap, 0, {0, 0}},
        {"40 px right at once",
         {{Action::Down}, {Action::Move, {40, 0}}, {Action::Up, {40, 0}}},
         TouchType::Flick,
         90,
         {40, 0}},
        {"40 px down at once",
         {{Action::Down}, {Action::Move, {0, -40}}, {Action::Up, {0, -40}}},
         TouchType::Flick,
         180,
         {0, 40}},
        {"40 px left at once",
         {{Action::Down}, {Action::Move, {-40, 0}}, {Action::Up, {-40, 0}}},
         TouchType::Flick,
         270,
         {40, 0}},
        {"released 40 px up without a move between",
         {{Action::Down}, {Action::Up, {0, 40}}},
         TouchType::Flick,
         0,
         {0, 40}},
        {"29 px at once is too short for a flick",
         {{Action::Down}, {Action::Move, {29, 29}}, {Action::Up, {29, 29}}},
         TouchType::Tap,
         0,
         {0, 0}},
        {"a long drag, then a fast last movement",
         {{Action::Down},
          {Action::Move, {60, 0}},
          {Action::Hold, {}, 20},
          {Action::Move, {200, 0}},
          {Action::Up, {200, 0}}},
         TouchType::Swipe,
         0,
         {0, 0}},
        {"a long drag that came back near its start",
         {{Action::Down},
          {Action::Move, {80, 0}},
          {Action::Hold, {}, 20},
          {Action::Move, {10, 0}},
          {Action::Up, {10, 0}}},
         TouchType::Tap,
         0,
         {0, 0}},
        {"49 px on both axes, held",
         {{Action::Down}, {Action::Move, {49, 49}}, {Action::Hold, {}, 20}, {Action::Up, {49, 49}}},
         TouchType::Tap,
         0,
         {0, 0}},
        {"50 px up, held",
         {{Action::Down}, {Action::Move, {0, 50}}, {Action::Hold, {}, 20}, {Action::Up, {0, 50}}},
         TouchType::Swipe,
         0,
         {0, 0}},
        {"cancelled 40 px right",
         {{Action::Down}, {Action::Move, {40, 0}}, {Action::Cancel}},
         TouchType::Flick,
         90,
         {40, 0}},
    };
    // One controller serves all the cases in turn, so anything a gesture left behind would show up
    // in the next one.
    TouchController& touch = Touch();
    for (const GestureCase& c : cases) {
        SCOPED_TRACE(c.name);
        Play(c.actions);
        EXPECT_TRUE(touch.IsTouchUp());
        EXPECT_EQ(touch.GetTouchType(), c.type);
        EXPECT_NEAR(touch.GetFlickAngle(), c.angle, 1e-3f);
        EXPECT_EQ(touch.GetFlickRange(), c.flickRange);
        // The result can be read only in the frame of the release; the next frame without a finger
        // wipes it.
        Hold();
        ExpectCleared(touch);
    }
}

TEST_F(TouchControllerTest, TheDragIsMeasuredFromTheStartAndItsTypeFollowsTheFinger) {
    TouchController& touch = Touch();
    Down(kStart);
    EXPECT_TRUE(touch.IsTouchDown());
    EXPECT_FALSE(touch.IsTouching()) << "the frame it lands in is not yet a drag";
    EXPECT_EQ(touch.GetCurrTouchType(), TouchType::Tap);
    EXPECT_EQ(touch.GetTouchStartPosition(), kStart);

    MoveTo(kStart + Vec2(-60, 20));
    EXPECT_TRUE(touch.IsTouching());
    EXPECT_EQ(touch.GetSwipeDirection(), Vec2(-60, 20));
    EXPECT_EQ(touch.GetSwipeRange(), Vec2(60, 20));
    EXPECT_EQ(touch.GetCurrTouchType(), TouchType::Swipe);
    // With the move before it, this makes three continued frames of 1/60 s, 0.05 s in all; the
    // landing frame adds nothing.
    Hold(2);
    EXPECT_NEAR(touch.GetTouchTime(), 3.0f / 60.0f, 1e-5f) << "summed over the frames it continued";

    // The current type is worked out anew from the present offset, so having been a swipe at 60 px
    // does not stick.
    MoveTo(kStart + Vec2(-10, 5));
    EXPECT_EQ(touch.GetCurrTouchType(), TouchType::Tap) << "back within the thresholds";

    // Puts the start where the finger is now, at (-10, 5). The next move to (-4, 5) then reads as
    // (6, 0), where the old start would give (-4, 5).
    touch.UpdateTouchStartPosition();
    MoveTo(kStart + Vec2(-4, 5));
    EXPECT_EQ(touch.GetSwipeDirection(), Vec2(6, 0)) << "measured from the moved start";

    Up(kStart + Vec2(-4, 5));
    EXPECT_EQ(touch.GetSwipeDirection(), Vec2(6, 0)) << "the release leaves the last drag readable";
}

TEST_F(TouchControllerTest, OnlyTheFirstFingerIsFollowedAndAFingerLeftBehindStartsItsOwnDrag) {
    TouchController& touch = Touch();
    Down(kStart, 0);
    MoveTo(kStart + Vec2(30, 0), 0);
    Down(Vec2(400, 100), 1);
    EXPECT_FALSE(touch.IsTouchDown()) << "a second finger is not the first touch";
    MoveTo(Vec2(480, 100), 1);
    EXPECT_EQ(touch.GetSwipeDirection(), Vec2(30, 0)) << "the second finger's moves change nothing";

    // Three frames after the landing: its own move, the second finger's landing and that finger's
    // move. Exactly 30 px is enough for a flick.
    Up(kStart + Vec2(30, 0), 0);
    EXPECT_TRUE(touch.IsTouchUp());
    EXPECT_EQ(touch.GetTouchType(), TouchType::Flick) << "30 px within 0.05 s";

    // The second finger is now the first touch, mid-drag: measured from where it is, not from
    // the lifted finger's start 280 px away.
    Hold();
    EXPECT_TRUE(touch.IsTouching());
    EXPECT_EQ(touch.GetTouchStartPosition(), Vec2(480, 100));
    EXPECT_EQ(touch.GetSwipeDirection(), Vec2(0, 0));
    MoveTo(Vec2(490, 100), 1);
    EXPECT_EQ(touch.GetSwipeDirection(), Vec2(10, 0));
    // Only the 10 px since the takeover count. From the first finger's start it would be 290 px
    // across, far beyond a tap.
    Up(Vec2(490, 100), 1);
    EXPECT_EQ(touch.GetTouchType(), TouchType::Tap);
}

TEST_F(TouchControllerTest, TheMouseButtonStandsForTheFirstTouch) {
    TouchController& touch = Touch();
    engine::Input::InjectMouseButton(true, kStart);
    Hold();
    EXPECT_TRUE(touch.IsTouch());
    EXPECT_TRUE(touch.IsTouchDown());
    engine::Input::InjectMouseMove(kStart + Vec2(45, 0));
    Hold();
    EXPECT_TRUE(touch.IsTouching());
    EXPECT_EQ(touch.GetSwipeDirection(), Vec2(45, 0));
    // 45 px lies between the two thresholds: enough for a flick at 30, short of a swipe at 50, so
    // the quick release is what makes it a gesture.
    engine::Input::InjectMouseButton(false, kStart + Vec2(45, 0));
    Hold();
    EXPECT_TRUE(touch.IsTouchUp());
    EXPECT_EQ(touch.GetTouchType(), TouchType::Flick);
    EXPECT_NEAR(touch.GetFlickAngle(), 90.0f, 1e-3f);
}

TEST_F(TouchControllerTest, PositionsThatAreNotOnTheScreenAreSkipped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    TouchController& touch = Touch();

    // A landing nowhere: the drag starts at the first position on the screen.
    Down(Vec2(nan, nan));
    EXPECT_TRUE(touch.IsTouchDown());
    MoveTo(Vec2(-30, 400));
    EXPECT_EQ(touch.GetSwipeDirection(), Vec2(0, 0));
    MoveTo(kStart);
    EXPECT_EQ(touch.GetTouchStartPosition(), kStart);
    MoveTo(kStart + Vec2(20, 0));
    EXPECT_EQ(touch.GetSwipeDirection(), Vec2(20, 0));

    // Samples off the screen or not a number hold the drag where it was.
    for (const Vec2 bad :
         {Vec2(nan, 400), Vec2(200, std::numeric_limits<float>::infinity()), Vec2(800, 400), Vec2(200, -1)}) {
        MoveTo(bad);
        EXPECT_EQ(touch.GetSwipeDirection(), Vec2(20, 0)) << bad.x << ", " << bad.y;
        EXPECT_TRUE(touch.IsTouching());
    }
    // A release somewhere unusable ends where the finger was last seen: held too long for a
    // flick, a tap at 20 px.
    Up(Vec2(nan, nan));
    EXPECT_EQ(touch.GetTouchType(), TouchType::Tap);
    EXPECT_EQ(touch.GetTouchEndPosition(), kStart + Vec2(20, 0));

    // A touch never seen on the screen is no gesture.
    Hold();
    Down(Vec2(nan, 0));
    MoveTo(Vec2(-5, -5));
    Up(Vec2(-5, -5));
    EXPECT_EQ(touch.GetTouchType(), TouchType::None);
    EXPECT_EQ(touch.GetFlickRange(), Vec2(0, 0));
}

TEST_F(TouchControllerTest, ARecordedFlickReplaysAsAFlick) {
    const auto file = WriteDragRecording(
        "flick", {kStart, kStart + Vec2(0, -20), kStart + Vec2(0, -45), kStart + Vec2(0, -45)});
    TouchController& touch = Touch();
    Replay(file);
    // Three frames play the landing and both moves, so the drag stands at the third position; the
    // fourth frame is the release at that same place.
    Hold(3);
    EXPECT_EQ(touch.GetSwipeDirection(), Vec2(0, -45));
    Hold();
    EXPECT_TRUE(touch.IsTouchUp());
    EXPECT_EQ(touch.GetTouchType(), TouchType::Flick);
    EXPECT_NEAR(touch.GetFlickAngle(), 180.0f, 1e-3f);
    EXPECT_EQ(touch.GetFlickRange(), Vec2(0, 45));
    // The checks above are EXPECTs, which carry on after a failure, so the recording is removed
    // even when one of them fails.
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace forcerun::test

// The phase rules of touches and the mouse, driven by injected actions frame by frame.

#include "InputText.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/core/SdlEvents.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace engine::test {
namespace {

// Actions of one frame, separated by ';':
//   down F X Y | move F X Y | up F X Y | cancel F      (F: the test's name for a finger)
//   mdown X Y | mup X Y | mmove X Y                     (the primary mouse button, the pointer)
//   focuslost                                           (an SDL window event, through the hub)
void Act(InputSystem& input, const std::string& actions) {
    // The outer stream cuts at ';' and an inner one reads each piece word by word, so spaces
    // around the separator do not matter.
    std::istringstream all(actions);
    std::string one;
    while (std::getline(all, one, ';')) {
        std::istringstream words(one);
        std::string verb;
        // A piece without a verb is skipped, not reported. A frame given as "" yields no piece at
        // all, so both are ways to write a frame in which nothing happens.
        if (!(words >> verb))
            continue;
        float a = 0.0f;
        float b = 0.0f;
        float c = 0.0f;
        // The numbers are read inside the condition, so a known verb with a number missing, such
        // as "down 0 10", matches no branch and ends in the FAIL below instead of injecting a
        // half-read position.
        if (verb == "down" && words >> a >> b >> c) {
            input.InjectFingerDown(static_cast<int>(a), Vec2(b, c));
        } else if (verb == "move" && words >> a >> b >> c) {
            input.InjectFingerMove(static_cast<int>(a), Vec2(b, c));
        } else if (verb == "up" && words >> a >> b >> c) {
            input.InjectFingerUp(static_cast<int>(a), Vec2(b, c));
        } else if (verb == "cancel" && words >> a) {
            // A cancel carries no position; the scenarios expect the touch to keep the last one it
            // had.
            input.InjectFingerCancel(static_cast<int>(a));
        } else if (verb == "mdown" && words >> a >> b) {
            input.InjectMouseButton(true, Vec2(a, b));
        } else if (verb == "mup" && words >> a >> b) {
            input.InjectMouseButton(false, Vec2(a, b));
        } else if (verb == "mmove" && words >> a >> b) {
            input.InjectMouseMove(Vec2(a, b));
        } else if (verb == "focuslost") {
            // Focus loss goes through the SDL event hub, not through the input argument, so the
            // system under test must already exist to hear it. The braces zero the fields of the
            // event that are not set here.
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            SdlEvents().Invoke(event);
        } else {
            // FAIL returns from this function only, which is why it has to return void. The
            // remaining actions of the frame are dropped, and the caller still goes on to compare
            // the frame.
            FAIL() << "bad action '" << one << "'";
        }
    }
}

// One frame: the actions injected before it and the texts expected after it. An empty touches text
// is a real expectation, namely that no touch is reported, unlike an empty mouse text.
struct FrameCase {
    std::string actions;
    std::string touches;
    /// Unchecked when empty.
    std::string mouse = {};
};

// The frames run in order on one system, so each one starts from the state its predecessor left.
struct Scenario {
    const char* name;
    std::vector<FrameCase> frames;
};

void Play(const Scenario& scenario, bool mouseStandsForTouch = true) {
    SCOPED_TRACE(scenario.name);
    // Each scenario gets a system of its own, so a finger or button still down at its end cannot
    // leak into the next scenario.
    InputSystem input(mouseStandsForTouch);
    for (std::size_t i = 0; i < scenario.frames.size(); ++i) {
        const FrameCase& frame = scenario.frames[i];
        // Both traces stay in scope during the comparisons, so a failure names the scenario and
        // the frame, counted from 1.
        SCOPED_TRACE("frame " + std::to_string(i + 1) + ": " + frame.actions);
        Act(input, frame.actions);
        // The actions must go in before BeginFrame, so that the texts read afterwards describe the
        // frame these actions belong to.
        input.BeginFrame();
        EXPECT_EQ(TouchesText(input.Frame()), frame.touches);
        if (!frame.mouse.empty()) {
            EXPECT_EQ(MouseText(input.Frame()), frame.mouse);
        }
    }
}

// Touch texts read number:phase(x,y), and the number is not the injected finger. In the numbering
// scenario finger 9 gets 2, because 0 is still shown as Ended in that frame; one frame later 0 is
// free, so finger 4 gets it, yet is listed last because it landed last.
TEST(TouchPhaseTest, FingersFollowThePhaseRules) {
    // A touch shows one phase per frame, and what does not fit waits. Two taps injected at once
    // therefore need four frames: Began and Ended at (1,1), then Began and Ended at (2,2).
    const Scenario scenarios[] = {
        {"a touch begins, stays, moves, ends and is gone",
         {{"down 0 10 20", "0:Began(10,20)"},
          {"", "0:Stationary(10,20)"},
          {"move 0 30 20", "0:Moved(30,20)"},
          {"move 0 40 20; move 0 30 20", "0:Stationary(30,20)"},  // away and back within the frame
          {"up 0 35 25", "0:Ended(35,25)"},
          {"", ""}}},
        {"a cancelled touch keeps its last position for one frame",
         {{"down 0 1 1", "0:Began(1,1)"}, {"move 0 4 4; cancel 0", "0:Canceled(4,4)"}, {"", ""}}},
        {"a tap quicker than a frame still begins in one frame and ends in the next",
         {{"down 0 5 5; up 0 6 5", "0:Began(5,5)"}, {"", "0:Ended(6,5)"}, {"", ""}}},
        {"the frame a touch lands in shows where it landed; later moves wait",
         {{"down 0 5 5; move 0 9 5; move 0 12 5", "0:Began(5,5)"}, {"", "0:Moved(12,5)"}}},
        {"two taps of one finger in one frame come out one after the other",
         {{"down 0 1 1; up 0 1 1; down 0 2 2; up 0 2 2", "0:Began(1,1)"},
          {"", "0:Ended(1,1)"},
          {"", "0:Began(2,2)"},
          {"", "0:Ended(2,2)"},
          {"", ""}}},
        {"fingers are listed in landing order and numbered lowest free, never two alike in a frame",
         {{"down 7 1 1", "0:Began(1,1)"},
          {"down 3 2 2", "0:Stationary(1,1) 1:Began(2,2)"},
          {"up 7 1 1; down 9 3 3", "0:Ended(1,1) 1:Stationary(2,2) 2:Began(3,3)"},
          {"down 4 4 4", "1:Stationary(2,2) 2:Stationary(3,3) 0:Began(4,4)"}}},
        {"a finger that lands again without lifting is cancelled, then begins anew",
         {{"down 0 1 1", "0:Began(1,1)"}, {"down 0 5 5", "0:Canceled(1,1)"}, {"", "0:Began(5,5)"}}},
        {"moves and lifts of fingers never seen change nothing",
         {{"move 4 1 1; up 4 1 1; cancel 4", ""}, {"down 4 2 2", "0:Began(2,2)"}}},
    };
    for (const Scenario& scenario : scenarios)
        Play(scenario);
}

TEST(TouchPhaseTest, TheMouseButtonAndItsStandInTouch) {
    const Scenario scenarios[] = {
        {"the mouse stands in for the first touch while no finger is down",
         {{"mmove 3 3", "", "None(3,3)"},
          {"mdown 5 5", "-1:Began(5,5)", "Down(5,5)"},
          {"", "-1:Stationary(5,5)", "Held(5,5)"},
          {"mmove 8 5", "-1:Moved(8,5)", "Held(8,5)"},
          {"mup 9 5", "-1:Ended(9,5)", "Up(9,5)"},
          {"", "", "None(9,5)"}}},
        {"a click quicker than a frame is down in one frame and up in the next",
         {{"mdown 1 1; mup 1 1", "-1:Began(1,1)", "Down(1,1)"},
          {"", "-1:Ended(1,1)", "Up(1,1)"},
          {"", "", "None(1,1)"}}},
        {"a second press without a release changes nothing",
         {{"mdown 1 1", "-1:Began(1,1)", "Down(1,1)"}, {"mdown 2 2", "-1:Moved(2,2)", "Held(2,2)"}}},
        {"a finger takes over from the mouse, which stands in again only when pressed anew",
         {{"mdown 1 1", "-1:Began(1,1)", "Down(1,1)"},
          {"down 0 5 5", "0:Began(5,5) -1:Canceled(1,1)", "Held(1,1)"},
          {"", "0:Stationary(5,5)", "Held(1,1)"},
          {"up 0 5 5", "0:Ended(5,5)", "Held(1,1)"},
          {"", "", "Held(1,1)"},
          {"mup 1 1", "", "Up(1,1)"},
          {"mdown 2 2", "-1:Began(2,2)", "Down(2,2)"}}},
        {"a press while a finger is down does not stand in",
         {{"down 0 5 5", "0:Began(5,5)"},
          {"mdown 1 1", "0:Stationary(5,5)", "Down(1,1)"},
          {"up 0 5 5", "0:Ended(5,5)", "Held(1,1)"},
          {"", "", "Held(1,1)"}}},
        {"losing focus cancels every touch and lets the button go, each in its turn",
         {{"down 0 1 1; mdown 2 2", "0:Began(1,1)", "Down(2,2)"},
          {"down 1 3 3; focuslost", "0:Canceled(1,1) 1:Began(3,3)", "Up(2,2)"},
          {"", "1:Canceled(3,3)", "None(2,2)"},
          {"", "", "None(2,2)"}}},
        {"losing focus cancels the stand-in touch",
         {{"mdown 2 2", "-1:Began(2,2)", "Down(2,2)"},
          {"focuslost", "-1:Canceled(2,2)", "Up(2,2)"},
          {"", "", "None(2,2)"}}},
    };
    for (const Scenario& scenario : scenarios)
        Play(scenario);

    // Where the mouse does not stand in (phones), the button is reported and no touch is made.
    Play({"no stand-in",
          {{"mdown 5 5", "", "Down(5,5)"}, {"mmove 6 6", "", "Held(6,6)"}, {"mup 6 6", "", "Up(6,6)"}}},
         false);
}

TEST(TouchPhaseTest, DeltasAreTheMovementSinceTheLastFrame) {
    InputSystem input;
    std::vector<Vec2> deltas;
    const char* frames[] = {"down 0 10 20", "move 0 15 18", "", "move 0 20 18; up 0 21 17", "",
                            "mdown 4 4",    "mmove 7 8"};
    for (const char* actions : frames) {
        Act(input, actions);
        input.BeginFrame();
        for (const Touch& touch : input.Frame().touches)
            deltas.push_back(touch.deltaPosition);
    }
    // Seven frames give six deltas, as the fifth has no touch. In the fourth, the move and the
    // lift fold into one step from (15,18) to (21,17), which is (6,-1).
    const std::vector<Vec2> expected = {{0, 0}, {5, -2}, {0, 0}, {6, -1}, {0, 0}, {3, 4}};
    EXPECT_EQ(deltas, expected);
}

TEST(TouchPhaseTest, TheFacadeReadsTheNewestSystemAndNothingWithoutOne) {
    {
        LogCapture log;
        // No input system is alive in this block, so the injection is dropped with a single
        // warning, and the queries must still give harmless answers.
        Input::InjectFingerDown(0, Vec2(1.0f, 1.0f));
        EXPECT_EQ(Input::TouchCount(), 0);
        EXPECT_EQ(Input::GetTouch(0), nullptr);
        EXPECT_FALSE(Input::GetMouseButton());
        EXPECT_EQ(log.Count(LogLevel::Warning, "input injected while no input system runs; ignored"), 1u);
    }
    InputSystem older;
    {
        InputSystem newer;
        Input::InjectFingerDown(0, Vec2(3.0f, 4.0f));
        Input::InjectMouseButton(true, Vec2(7.0f, 8.0f));
        newer.BeginFrame();
        // The older system begins a frame too; otherwise an injection that had wrongly reached it
        // would stay hidden from the last check.
        older.BeginFrame();
        // One touch, not two: the finger landed before the button was pressed, so the mouse does
        // not stand in. ASSERT keeps the next line from dereferencing a null touch.
        ASSERT_EQ(Input::TouchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0)->position, Vec2(3.0f, 4.0f));
        EXPECT_EQ(Input::GetTouch(1), nullptr);
        EXPECT_EQ(Input::GetTouch(-1), nullptr);
        EXPECT_TRUE(Input::GetMouseButtonDown());
        EXPECT_TRUE(Input::GetMouseButton());
        EXPECT_FALSE(Input::GetMouseButtonUp());
        EXPECT_EQ(Input::MousePosition(), Vec2(7.0f, 8.0f));
    }
    // The newer one gone, the older one is current again, and it saw nothing of the above.
    EXPECT_EQ(InputSystem::Current(), &older);
    EXPECT_EQ(Input::TouchCount(), 0);
}

}  // namespace
}  // namespace engine::test

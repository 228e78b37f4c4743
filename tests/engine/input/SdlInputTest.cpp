// SDL events, built by hand and raised on the engine's SDL event hub as the window would raise
// them, become touches and mouse state in screen pixels with y up.

#include "InputText.h"

#include "engine/input/InputSystem.h"
#include "engine/core/Screen.h"
#include "engine/core/SdlEvents.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine::test {
namespace {

SDL_Event Finger(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = device;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.which = which;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event Window(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

class SdlInputTest : public ::testing::Test {
protected:
    // A 200 x 400 screen drawn at two pixels per window point, as on a high-density display.
    void SetUp() override { Screen::SetSize(200, 400, 2.0f); }
    void TearDown() override { Screen::SetSize(m_Width, m_Height, m_PixelsPerPoint); }

    static void Raise(const SDL_Event& event) { SdlEvents().Invoke(event); }
    const InputFrame& Next() {
        m_Input.BeginFrame();
        return m_Input.Frame();
    }

    int m_Width = Screen::Width();
    int m_Height = Screen::Height();
    float m_PixelsPerPoint = Screen::PixelsPerPoint();
    InputSystem m_Input;
};

TEST_F(SdlInputTest, FingersAreScaledToPixelsWithYUp) {
    Raise(Finger(SDL_FINGERDOWN, 1, 100, 0.25f, 0.25f));
    Raise(Finger(SDL_FINGERDOWN, 1, 200, 0.0f, 1.0f));  // bottom-left corner
    EXPECT_EQ(TouchesText(Next()), "0:Began(50,300) 1:Began(0,0)");

    Raise(Finger(SDL_FINGERMOTION, 1, 100, 1.0f, 0.0f));  // top-right corner
    EXPECT_EQ(TouchesText(Next()), "0:Moved(200,400) 1:Stationary(0,0)");

    Raise(Finger(SDL_FINGERUP, 1, 100, 0.5f, 0.5f));
    EXPECT_EQ(TouchesText(Next()), "0:Ended(100,200) 1:Stationary(0,0)");
    EXPECT_EQ(TouchesText(Next()), "1:Stationary(0,0)");
}

TEST_F(SdlInputTest, TheSameFingerNumberOnTwoDevicesIsTwoTouches) {
    Raise(Finger(SDL_FINGERDOWN, 1, 0, 0.5f, 0.5f));
    Raise(Finger(SDL_FINGERDOWN, 2, 0, 0.25f, 0.5f));
    Raise(Finger(SDL_FINGERUP, 2, 0, 0.25f, 0.5f));
    EXPECT_EQ(TouchesText(Next()), "0:Began(100,200) 1:Began(50,200)");
    EXPECT_EQ(TouchesText(Next()), "0:Stationary(100,200) 1:Ended(50,200)");
}

TEST_F(SdlInputTest, ThePrimaryButtonInPointsBecomesPixelCentresWithYUp) {
    // Point (10, 20) covers pixels 20..21 across and 40..41 down; its centre, counted from the
    // bottom of a 400-pixel screen, is 400 - 41 = 359.
    Raise(MouseMotion(10, 20));
    EXPECT_EQ(MouseText(Next()), "None(21,359)");
    Raise(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 0));
    const InputFrame& down = Next();
    EXPECT_EQ(MouseText(down), "Down(1,399)");
    EXPECT_EQ(TouchesText(down), "-1:Began(1,399)");
    Raise(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 99, 199));
    EXPECT_EQ(MouseText(Next()), "Up(199,1)");
}

TEST_F(SdlInputTest, EventsInputDoesNotFollowChangeNothing) {
    Raise(MouseMotion(10, 10));
    Next();
    const SDL_Event ignored[] = {
        MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 50, 50),
        MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 50, 50),
        // SDL's mouse made up from a touch, and its touch made up from the mouse: we pair the two
        // ourselves, so these would be counted twice.
        MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 50, SDL_TOUCH_MOUSEID),
        MouseMotion(60, 60, SDL_TOUCH_MOUSEID),
        Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f),
        Finger(SDL_FINGERDOWN, 1, 5, std::numeric_limits<float>::quiet_NaN(), 0.5f),
        Finger(SDL_FINGERDOWN, 1, 6, 0.5f, std::numeric_limits<float>::infinity()),
        Window(SDL_WINDOWEVENT_MOVED),
    };
    for (const SDL_Event& event : ignored)
        Raise(event);
    const InputFrame& frame = Next();
    EXPECT_EQ(TouchesText(frame), "");
    EXPECT_EQ(MouseText(frame), "None(21,379)");
}

TEST_F(SdlInputTest, GoingToTheBackgroundCancelsTouches) {
    for (const SDL_Event& away : {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_MINIMIZED),
                                  Window(SDL_WINDOWEVENT_HIDDEN), [] {
                                      SDL_Event event{};
                                      event.type = SDL_APP_WILLENTERBACKGROUND;
                                      return event;
                                  }()}) {
        SCOPED_TRACE(away.type == SDL_WINDOWEVENT ? int(away.window.event) : int(away.type));
        Raise(Finger(SDL_FINGERDOWN, 1, 3, 0.5f, 0.5f));
        Next();
        Raise(away);
        EXPECT_EQ(TouchesText(Next()), "0:Canceled(100,200)");
        // SDL may still deliver the lift later; the touch is gone and it changes nothing.
        Raise(Finger(SDL_FINGERUP, 1, 3, 0.5f, 0.5f));
        EXPECT_EQ(TouchesText(Next()), "");
    }
}

TEST_F(SdlInputTest, EventsRaisedDuringAFrameWaitForTheNext) {
    Next();
    Raise(Finger(SDL_FINGERDOWN, 1, 1, 0.5f, 0.5f));
    Raise(MouseMotion(1, 1));
    EXPECT_EQ(TouchesText(m_Input.Frame()), "");
    EXPECT_EQ(MouseText(m_Input.Frame()), "None(0,0)");
    EXPECT_EQ(TouchesText(Next()), "0:Began(100,200)");
}

}  // namespace
}  // namespace engine::test

// Buttons and the one owner of the press, worked by injected fingers through the event system.
#include "UiTestSupport.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "services/ButtonController.h"
#include "services/ButtonManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace forcerun {
namespace {

using engine::Input;
using engine::Vec2;
using Events = std::vector<std::string>;

// Injected input is handled when a frame runs; the buttons then report through their callbacks,
// which append to one shared list. Comparing that list checks both which events came and their
// order across the two buttons, while the manager shows who owns the press.
class ButtonTest : public engine::test::UiWorld {
protected:
    void SetUp() override {
        UiWorld::SetUp();
        m_Manager = engine::SceneObject::Create("Buttons")->AddComponent<ButtonManager>();
        engine::SceneObject& canvas = MakeCanvas();
        m_A = MakeButton(canvas, "A", Vec2(-200.0f, 0.0f));
        m_B = MakeButton(canvas, "B", Vec2(200.0f, 0.0f));
        Frame();
    }

    // The callbacks capture the name by value because they run long after this call has returned.
    // They also hold the fixture's pointer, since they write to its event list.
    ButtonController* MakeButton(engine::SceneObject& canvas, const std::string& name, Vec2 position) {
        engine::SceneObject& o = MakeRect(name, canvas, Vec2(0.5f), Vec2(0.5f), position, Vec2(200.0f));
        o.AddComponent<engine::Image>();
        auto* button = o.AddComponent<ButtonController>();
        button->OnPointerDownAction().Add([this, name] { m_Events.push_back(name + " down"); });
        button->OnPointerExitAction().Add([this, name] { m_Events.push_back(name + " exit"); });
        button->OnPointerClickAction().Add([this, name] { m_Events.push_back(name + " click"); });
        return button;
    }

    static Vec2 At(ButtonController* b) { return CenterOnScreen(b->GetSceneObject()); }
    // Injecting and running the frame are one step here. A test that needs two fingers in the same
    // frame has to inject both itself and call Frame once.
    void Down(int finger, ButtonController* b) {
        Input::InjectFingerDown(finger, At(b));
        Frame();
    }
    void Up(int finger, Vec2 where) {
        Input::InjectFingerUp(finger, where);
        Frame();
    }

    ButtonManager* m_Manager = nullptr;
    ButtonController* m_A = nullptr;
    ButtonController* m_B = nullptr;
    Events m_Events;
};

TEST_F(ButtonTest, APressEndsInExactlyOneOfClickOrExit) {
    Down(1, m_A);
    EXPECT_EQ(m_Manager->ActiveButton(), m_A);
    EXPECT_EQ(m_A->TouchCount(), 1);
    Up(1, At(m_A));
    EXPECT_EQ(m_Events, (Events{"A down", "A click"}));
    EXPECT_EQ(m_Manager->ActiveButton(), nullptr);
    EXPECT_EQ(m_A->TouchCount(), 0);

    // Dragged off: the exit ends it; the release elsewhere and a drag back add nothing.
    m_Events.clear();
    Down(1, m_A);
    // This point is clear of both buttons. Leaving A ends the press, so the later return and
    // release find no press to turn into a click.
    Input::InjectFingerMove(1, Vec2(360.0f, 100.0f));
    Frame();
    Input::InjectFingerMove(1, At(m_A));
    Frame();
    Up(1, At(m_A));
    EXPECT_EQ(m_Events, (Events{"A down", "A exit"}));
    EXPECT_EQ(m_Manager->ActiveButton(), nullptr);
}

TEST_F(ButtonTest, TwoFingersOnOneButtonGiveOneDownAndClickOnTheLastRelease) {
    Down(1, m_A);
    Down(2, m_A);
    EXPECT_EQ(m_A->TouchCount(), 2);
    // The count falls from 2 to 1: no event yet, and A keeps the press. The click comes when the
    // second release brings it to 0.
    Up(1, At(m_A));
    EXPECT_EQ(m_Events, (Events{"A down"}));
    EXPECT_EQ(m_A->TouchCount(), 1);
    EXPECT_EQ(m_Manager->ActiveButton(), m_A);
    Up(2, At(m_A));
    EXPECT_EQ(m_Events, (Events{"A down", "A click"}));
    EXPECT_EQ(m_Manager->ActiveButton(), nullptr);
}

TEST_F(ButtonTest, TwoFingersReleasedInOneFrameClickOnce) {
    Input::InjectFingerDown(1, At(m_A));
    Input::InjectFingerDown(2, At(m_A));
    Frame();
    // Both releases are handled in one frame, so the count goes from 2 to 0 within it; a click per
    // release would show as a second "A click".
    Input::InjectFingerUp(1, At(m_A));
    Input::InjectFingerUp(2, At(m_A));
    Frame();
    EXPECT_EQ(m_Events, (Events{"A down", "A click"}));
    EXPECT_EQ(m_A->TouchCount(), 0);
}

TEST_F(ButtonTest, OnlyTheFirstPressedButtonReactsUntilItsPressEnds) {
    Down(1, m_A);
    Down(2, m_B);
    EXPECT_EQ(m_Manager->ActiveButton(), m_A);
    // B counts its finger although it doesn't own the press and reports nothing. Its release below
    // then brings the count back to 0 without a click.
    EXPECT_EQ(m_B->TouchCount(), 1);
    Up(2, At(m_B));
    EXPECT_EQ(m_B->TouchCount(), 0);
    Up(1, At(m_A));
    EXPECT_EQ(m_Events, (Events{"A down", "A click"}));

    // Free again: B works.
    m_Events.clear();
    Tap(3, At(m_B));
    EXPECT_EQ(m_Events, (Events{"B down", "B click"}));
}

TEST_F(ButtonTest, DisablingAPressedButtonEndsItsPressWithAnExit) {
    Down(1, m_A);
    // No frame runs before the checks: deactivating the object must send the exit, free the
    // manager and reset the count within the call itself.
    m_A->GetSceneObject().SetActive(false);
    EXPECT_EQ(m_Events, (Events{"A down", "A exit"}));
    EXPECT_EQ(m_Manager->ActiveButton(), nullptr);
    EXPECT_EQ(m_A->TouchCount(), 0);
    Up(1, At(m_A));
    // Cleared after finger 1 is lifted, so the last comparison covers B's tap alone.
    m_Events.clear();
    Tap(2, At(m_B));
    EXPECT_EQ(m_Events, (Events{"B down", "B click"}));
}

TEST_F(ButtonTest, AButtonTurnedOffMidPressLetsGoOfTheWholeUi) {
    Down(1, m_A);
    // Unlike deactivating the object, this ends the press without an exit: the list still holds
    // just "A down". The manager is freed at once, or B could not be pressed below.
    m_A->SetEnableButton(false);
    EXPECT_FALSE(m_A->IsButtonEnable());
    EXPECT_EQ(m_Manager->ActiveButton(), nullptr);
    Up(1, At(m_A));
    EXPECT_EQ(m_Events, (Events{"A down"}));

    // Off: taps do nothing on it; another button is free to take presses.
    Tap(2, At(m_A));
    Tap(3, At(m_B));
    EXPECT_EQ(m_Events, (Events{"A down", "B down", "B click"}));
    m_A->SetEnableButton(true);
    m_Events.clear();
    Tap(4, At(m_A));
    EXPECT_EQ(m_Events, (Events{"A down", "A click"}));
}

TEST_F(ButtonTest, EndsWithoutAPressAreIgnored) {
    // The mouse hovering across without a press, then a release that never pressed here.
    Input::InjectMouseMove(At(m_A));
    Frame();
    Input::InjectMouseMove(Vec2(360.0f, 100.0f));
    Frame();
    // The finger lands on empty screen and then slides onto A. Being over a button at release is
    // not enough for a click; the press must have begun there.
    Input::InjectFingerDown(1, Vec2(360.0f, 100.0f));
    Frame();
    Input::InjectFingerMove(1, At(m_A));
    Frame();
    Up(1, At(m_A));
    EXPECT_TRUE(m_Events.empty());
    // The count must hold at 0; an exit or release without a press that lowered it would leave it
    // negative and upset the next press.
    EXPECT_EQ(m_A->TouchCount(), 0);
    EXPECT_EQ(m_Manager->ActiveButton(), nullptr);
}

}  // namespace
}  // namespace forcerun

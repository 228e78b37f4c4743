// Fingers that land on UI that catches touches belong to the UI and never steer; the in-play
// display lets touches through, so a finger on it steers as anywhere else.

#include "PlayerTestSupport.h"

#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace forcerun::test {
namespace {

using engine::Vec2;

class TouchOverUiTest : public PlayerWorld {
protected:
    void SetUp() override {
        Touch();
        // A screen canvas with a button on the left half of the screen, and a display strip over
        // the top half whose group lets touches through, as the in-play display's does.
        engine::SceneObject* canvas = engine::SceneObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        engine::SceneObject* button = engine::SceneObject::Create("Button", canvas);
        auto* rect = button->AddComponent<engine::RectTransform>();
        rect->SetAnchorMin(Vec2(0.0f, 0.0f));
        rect->SetAnchorMax(Vec2(0.5f, 0.5f));
        rect->SetSizeDelta(Vec2(0.0f));
        button->AddComponent<engine::Image>();
        button->AddComponent<engine::Button>()->OnClick().Add([this] { ++m_Clicks; });

        engine::SceneObject* hud = engine::SceneObject::Create("Hud", canvas);
        auto* hudRect = hud->AddComponent<engine::RectTransform>();
        hudRect->SetAnchorMin(Vec2(0.0f, 0.5f));
        hudRect->SetAnchorMax(Vec2(1.0f, 1.0f));
        hudRect->SetSizeDelta(Vec2(0.0f));
        hud->AddComponent<engine::Image>();
        m_HudGroup = hud->AddComponent<engine::CanvasGroup>();
        m_HudGroup->SetBlocksRaycasts(false);
        Hold();  // the layout runs once before the first touch
    }

    /// Bottom left: on the button. Bottom right: on nothing. Top: on the display strip.
    Vec2 OnButton() const { return {engine::Screen::Width() * 0.25f, engine::Screen::Height() * 0.25f}; }
    Vec2 OnNothing() const { return {engine::Screen::Width() * 0.75f, engine::Screen::Height() * 0.25f}; }
    Vec2 OnHud() const { return {engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.75f}; }

    int m_Clicks = 0;
    engine::CanvasGroup* m_HudGroup = nullptr;
};

TEST_F(TouchOverUiTest, AFingerThatLandsOnAButtonNeverSteersEvenAfterItSlidesOff) {
    Down(OnButton());
    EXPECT_FALSE(Touch().IsTouchDown());
    MoveTo(OnButton() + Vec2(30.0f, 0.0f));
    EXPECT_FALSE(Touch().IsTouching());
    EXPECT_EQ(Touch().GetSwipeDirection(), Vec2(0.0f));
    // Off the button, over open ground: still the button's finger, so no jump of 200 px.
    MoveTo(OnNothing());
    EXPECT_FALSE(Touch().IsTouching());
    EXPECT_EQ(Touch().GetSwipeDirection(), Vec2(0.0f));
    EXPECT_EQ(Touch().GetCurrTouchType(), TouchController::TouchType::None);
    Up(OnNothing());
    EXPECT_FALSE(Touch().IsTouchUp());
    EXPECT_EQ(Touch().GetTouchType(), TouchController::TouchType::None);

    // The next finger, landing on open ground with the same number, steers from where it landed.
    Down(OnNothing());
    EXPECT_TRUE(Touch().IsTouchDown());
    MoveTo(OnNothing() + Vec2(-40.0f, 0.0f));
    EXPECT_TRUE(Touch().IsTouching());
    EXPECT_EQ(Touch().GetSwipeDirection(), Vec2(-40.0f, 0.0f));
    // Sliding onto the button does not take the finger away from the steering.
    MoveTo(OnButton());
    EXPECT_TRUE(Touch().IsTouching());
    EXPECT_EQ(Touch().GetSwipeDirection(), OnButton() - OnNothing());
    Up(OnButton());
    EXPECT_EQ(m_Clicks, 0) << "the steering finger did not take the button's press";
}

TEST_F(TouchOverUiTest, AButtonTapStillClicksAndAFingerOnTheDisplaySteers) {
    Down(OnButton());
    Up(OnButton());
    EXPECT_EQ(m_Clicks, 1);

    Down(OnHud());
    EXPECT_TRUE(Touch().IsTouchDown());
    MoveTo(OnHud() + Vec2(25.0f, 0.0f));
    EXPECT_TRUE(Touch().IsTouching());
    EXPECT_EQ(Touch().GetSwipeDirection(), Vec2(25.0f, 0.0f));
    Up(OnHud() + Vec2(25.0f, 0.0f));

    // The same strip made to catch touches (a screen over play) takes the finger.
    m_HudGroup->SetBlocksRaycasts(true);
    Hold();
    Down(OnHud());
    MoveTo(OnHud() + Vec2(25.0f, 0.0f));
    EXPECT_FALSE(Touch().IsTouching());
    EXPECT_EQ(Touch().GetSwipeDirection(), Vec2(0.0f));
}

TEST_F(TouchOverUiTest, ASecondFingerOnTheButtonLeavesTheSteeringFingerAlone) {
    Down(OnNothing(), 0);
    MoveTo(OnNothing() + Vec2(20.0f, 0.0f), 0);
    engine::Input::InjectFingerDown(1, OnButton());
    MoveTo(OnNothing() + Vec2(30.0f, 0.0f), 0);
    EXPECT_TRUE(Touch().IsTouching());
    EXPECT_EQ(Touch().GetSwipeDirection(), Vec2(30.0f, 0.0f));
    // The steering finger lifts; the one that landed on the button becomes the first touch and
    // still does not steer.
    Up(OnNothing() + Vec2(30.0f, 0.0f), 0);
    engine::Input::InjectFingerMove(1, OnNothing());
    Hold();
    EXPECT_FALSE(Touch().IsTouching());
    engine::Input::InjectFingerMove(1, OnNothing() + Vec2(50.0f, 0.0f));
    Hold();
    EXPECT_FALSE(Touch().IsTouching());
    EXPECT_EQ(Touch().GetSwipeDirection(), Vec2(0.0f));
}

}  // namespace
}  // namespace forcerun::test

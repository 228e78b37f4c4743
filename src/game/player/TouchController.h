#pragma once
// The first finger on the screen as a small gesture model that the game polls: whether a touch
// begins, continues or ends this frame, the drag from where it began, and whether the last
// touch was a tap, a swipe or a flick. One long-lived instance updates itself once a frame.
//
// Only the first entry of the engine's touch list is followed. On desktop the engine lists the
// primary mouse button as that touch while no finger is down, so the mouse needs no path of its
// own here.
//
// A finger that lands on UI that catches touches (a button, the open debug menu) belongs to the
// UI: it is no touch here, for as long as it stays down, even once it slides off the UI, so a
// press on a button never steers and leaving it never makes the steering jump.
//
// Positions, ranges and thresholds are in reference units (engine::Input::ToReferenceUnits: the
// screen is 720 units wide), never in pixels, so a gesture is the same share of the screen on
// every phone whatever its size or pixel density.

#include "engine/core/Math.h"
#include "engine/input/Touch.h"
#include "foundation/SingletonComponent.h"
#include "game/player/TouchParam.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace forcerun {

class TouchController : public SingletonComponent<TouchController> {
public:
    enum class TouchType : std::int32_t { None = 0, Tap = 1, Flick = 2, Swipe = 3 };

    // Live queries of the first touch this frame; a first touch that belongs to the UI answers
    // false to the three phase queries.
    /// At least one touch is on the screen.
    bool IsTouch() const;
    /// The first touch landed this frame.
    bool IsTouchDown() const;
    /// The first touch is on the screen and not new (moved or stationary).
    bool IsTouching() const;
    /// The first touch was lifted or cancelled this frame.
    bool IsTouchUp() const;

    float GetTouchTime() const { return m_TouchTime; }
    /// Degrees in [0, 360): 0 up, 90 right, clockwise.
    float GetFlickAngle() const { return m_FlickAngle; }
    const engine::Vec2& GetFlickRange() const { return m_FlickRange; }
    /// Current position minus start position of the touch in progress, in reference units.
    const engine::Vec2& GetSwipeDirection() const { return m_SwipeDir; }
    const engine::Vec2& GetSwipeRange() const { return m_SwipeRange; }
    /// The last completed touch; readable for the rest of the frame it ended in.
    TouchType GetTouchType() const { return m_TouchType; }
    /// The touch in progress.
    TouchType GetCurrTouchType() const { return m_CurrTouchType; }
    const engine::Vec2& GetTouchStartPosition() const { return m_TouchStartPosition; }
    const engine::Vec2& GetTouchSwipePosition() const { return m_TouchSwipePosition; }
    const engine::Vec2& GetTouchEndPosition() const { return m_TouchEndPosition; }

    /// Clears time, types, ranges, direction and angle; the positions stay.
    void ResetParam();
    /// Measures later drags from where the first touch is now (when it is on the screen).
    void UpdateTouchStartPosition();

    /// The class defaults when none is set.
    const TouchParam& GetTouchParam() const;
    void SetTouchParam(std::shared_ptr<TouchParam> param) { m_TouchParam = std::move(param); }

    /// One frame of the gesture model; the engine's per-frame update calls it.
    void UpdateTouch();

    void VisitFields(engine::FieldVisitor& v) override {
        SingletonComponent::VisitFields(v);
        v("m_TouchParam", m_TouchParam);
    }

protected:
    void OnUpdate() override { UpdateTouch(); }

private:
    /// No finger is followed.
    static constexpr int kNoFinger = INT32_MIN;

    /// The touch landed on UI that catches touches, or is a finger that did and is still down.
    bool IsUiTouch(const engine::Touch& touch) const;
    /// Keeps the list of fingers that landed on UI up to date with this frame's touches.
    void TrackUiFingers();

    void TouchStart(const engine::Touch& touch);
    void TouchContinues(const engine::Touch& touch);
    void TouchEnd(const engine::Touch& touch);
    /// Begins the drag at `position`: every position there, a tap so far.
    void StartAt(const engine::Vec2& position);

    std::shared_ptr<TouchParam> m_TouchParam;
    float m_TouchTime = 0.0f;
    engine::Vec2 m_TouchStartPosition{0.0f};
    engine::Vec2 m_TouchSwipePosition{0.0f};
    engine::Vec2 m_TouchEndPosition{0.0f};
    TouchType m_TouchType = TouchType::None;
    TouchType m_CurrTouchType = TouchType::None;
    engine::Vec2 m_SwipeRange{0.0f};
    engine::Vec2 m_SwipeDir{0.0f};
    engine::Vec2 m_FlickRange{0.0f};
    float m_FlickAngle = 0.0f;
    bool m_IsResetParam = false;

    // Which finger the gesture belongs to. When the first finger lifts while another stays, the
    // other becomes the first touch mid-drag; it starts a drag of its own instead of being
    // measured from the lifted finger's start point.
    int m_TouchFingerId = kNoFinger;
    // The touch landed where no position could be read (NaN, off the screen); its drag starts at
    // its first readable position.
    bool m_IsWaitingStartPosition = false;
    // Fingers still down that landed on UI (any of them may become the first touch later).
    std::vector<int> m_UiFingerIds;
};

}  // namespace forcerun

template <>
struct engine::EnumNames<forcerun::TouchController::TouchType> {
    using E = forcerun::TouchController::TouchType;
    static constexpr std::array<EnumEntry<E>, 4> Entries{{
        {E::None, "None"},
        {E::Tap, "Tap"},
        {E::Flick, "Flick"},
        {E::Swipe, "Swipe"},
    }};
};

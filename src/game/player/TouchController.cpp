#include "game/player/TouchController.h"

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include <cmath>

ENGINE_REGISTER_COMPONENT_AS(forcerun::TouchController, "TouchController")

namespace forcerun {

namespace {

using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;

const Touch* FirstTouch() {
    return engine::Input::GetTouch(0);
}

/// A position the gesture can use: a number, and on the screen (its edges included). Anything
/// else is a fault of the device or the recording, and that sample is skipped.
bool IsUsablePosition(const Vec2& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return false;
    return p.x >= 0.0f && p.y >= 0.0f && p.x <= static_cast<float>(engine::Screen::Width()) &&
           p.y <= static_cast<float>(engine::Screen::Height());
}

Vec2 Abs(const Vec2& v) {
    return {std::abs(v.x), std::abs(v.y)};
}

/// Either axis reaching its threshold.
bool Reaches(const Vec2& range, const Vec2& threshold) {
    return !(range.x < threshold.x && range.y < threshold.y);
}

}  // namespace

bool TouchController::IsTouch() const {
    return engine::Input::TouchCount() > 0;
}

bool TouchController::IsTouchDown() const {
    const Touch* touch = FirstTouch();
    return touch != nullptr && touch->phase == TouchPhase::Began && !IsUiTouch(*touch);
}

bool TouchController::IsTouching() const {
    const Touch* touch = FirstTouch();
    return touch != nullptr && (touch->phase == TouchPhase::Moved || touch->phase == TouchPhase::Stationary) &&
           !IsUiTouch(*touch);
}

bool TouchController::IsTouchUp() const {
    const Touch* touch = FirstTouch();
    return touch != nullptr && touch->IsFinished() && !IsUiTouch(*touch);
}

bool TouchController::IsUiTouch(const Touch& touch) const {
    // The UI's pointers are worked out in the input phase, before any update, so a landing is
    // judged the same whether the readers run before this controller's update or after it.
    if (touch.phase == TouchPhase::Began)
        return engine::UiSystem::Instance().Events().IsPointerOverUi(touch.fingerId);
    return std::find(m_UiFingerIds.begin(), m_UiFingerIds.end(), touch.fingerId) != m_UiFingerIds.end();
}

void TouchController::TrackUiFingers() {
    const auto touches = engine::Input::Touches();
    // A finger that lifted is forgotten; a number given to a new finger is judged afresh.
    std::erase_if(m_UiFingerIds, [&touches](int id) {
        return std::none_of(touches.begin(), touches.end(), [id](const Touch& t) {
            return t.fingerId == id && t.phase != TouchPhase::Began;
        });
    });
    for (const Touch& t : touches)
        if (t.phase == TouchPhase::Began && IsUiTouch(t))
            m_UiFingerIds.push_back(t.fingerId);
}

const TouchParam& TouchController::GetTouchParam() const {
    static const TouchParam defaults;
    return m_TouchParam ? *m_TouchParam : defaults;
}

void TouchController::ResetParam() {
    m_TouchTime = 0.0f;
    m_TouchType = m_CurrTouchType = TouchType::None;
    m_SwipeDir = m_SwipeRange = m_FlickRange = Vec2(0.0f);
    m_FlickAngle = 0.0f;
    m_IsResetParam = false;
}

void TouchController::UpdateTouchStartPosition() {
    const Touch* touch = FirstTouch();
    if (touch != nullptr && IsUsablePosition(touch->position))
        m_TouchStartPosition = engine::Input::ToReferenceUnits(touch->position);
}

void TouchController::UpdateTouch() {
    // The results of a release stay readable for the rest of its frame and are cleared here.
    if (m_IsResetParam)
        ResetParam();
    TrackUiFingers();
    const Touch* touch = FirstTouch();
    if (touch == nullptr || IsUiTouch(*touch))
        return;
    if (IsTouchDown()) {
        TouchStart(*touch);
    } else if (IsTouching()) {
        // A finger that was not followed until now (the first one lifted while it stayed down)
        // starts its own drag where it is.
        if (touch->fingerId != m_TouchFingerId)
            TouchStart(*touch);
        else
            TouchContinues(*touch);
    } else if (IsTouchUp()) {
        // The end of a touch that never became the followed one says nothing about the gesture.
        if (touch->fingerId == m_TouchFingerId)
            TouchEnd(*touch);
    }
}

void TouchController::TouchStart(const Touch& touch) {
    ResetParam();
    m_TouchFingerId = touch.fingerId;
    if (IsUsablePosition(touch.position)) {
        StartAt(engine::Input::ToReferenceUnits(touch.position));
    } else {
        // Nothing to measure from yet: the drag starts at the first usable position.
        m_IsWaitingStartPosition = true;
    }
}

void TouchController::StartAt(const Vec2& position) {
    m_TouchStartPosition = m_TouchSwipePosition = m_TouchEndPosition = position;
    m_CurrTouchType = TouchType::Tap;
    m_IsWaitingStartPosition = false;
}

void TouchController::TouchContinues(const Touch& touch) {
    const bool usable = IsUsablePosition(touch.position);
    if (m_IsWaitingStartPosition) {
        if (usable)
            StartAt(engine::Input::ToReferenceUnits(touch.position));
        return;
    }
    m_TouchTime += engine::Time::DeltaTime();
    if (!usable)
        return;  // the drag holds its last readable state
    m_TouchSwipePosition = engine::Input::ToReferenceUnits(touch.position);
    m_SwipeRange = Abs(m_TouchSwipePosition - m_TouchStartPosition);
    // Worked out afresh every frame: a finger that comes back near its start is a tap again.
    m_CurrTouchType =
        Reaches(m_SwipeRange, GetTouchParam().SwipeMinRange()) ? TouchType::Swipe : TouchType::Tap;
    m_SwipeDir = m_TouchSwipePosition - m_TouchStartPosition;
}

void TouchController::TouchEnd(const Touch& touch) {
    m_TouchType = m_CurrTouchType;
    m_IsResetParam = true;
    m_TouchFingerId = kNoFinger;
    if (m_IsWaitingStartPosition) {
        // Never seen anywhere usable: no gesture at all.
        m_IsWaitingStartPosition = false;
        return;
    }
    // A release reported somewhere unusable ends where the finger was last seen.
    m_TouchEndPosition =
        IsUsablePosition(touch.position) ? engine::Input::ToReferenceUnits(touch.position) : m_TouchSwipePosition;
    const TouchParam& param = GetTouchParam();
    if (m_TouchTime > param.FlickMaxTime())
        return;
    const Vec2 difference = m_TouchEndPosition - m_TouchStartPosition;
    m_FlickRange = Abs(difference);
    if (!Reaches(m_FlickRange, param.FlickMinRange())) {
        m_FlickRange = Vec2(0.0f);
        return;
    }
    m_TouchType = TouchType::Flick;
    // Horizontal difference first: 0 degrees is straight up and angles grow clockwise.
    m_FlickAngle = std::atan2(difference.x, difference.y) * 57.29578f;
    if (m_FlickAngle < 0.0f)
        m_FlickAngle += 360.0f;
    // A hair left of straight up rounds to 360 in float; the range stops short of it.
    if (m_FlickAngle >= 360.0f)
        m_FlickAngle = 0.0f;
}

}  // namespace forcerun

/*
 * Keeps a value inside a range and shows it through the anchors of a fill and a handle. A press or
 * drag is turned into a 0..1 position along the track, then into a value, and ends in Set, which
 * clamps, stores, redraws and notifies in that order. CheckRange has to run before any clamping,
 * because std::clamp needs its lower bound not to exceed its upper one.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER_COMPONENT(Slider)

void Slider::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    v("m_FillRect", m_FillRect);
    v("m_HandleRect", m_HandleRect);
    v("m_Direction", m_Direction);
    v("m_MinValue", m_MinValue);
    v("m_MaxValue", m_MaxValue);
    v("m_WholeNumbers", m_WholeNumbers);
    v("m_Value", m_Value);
}

void Slider::CheckRange() {
    if (m_MinValue <= m_MaxValue)
        return;
    Log::Warning("Slider '{}': minimum {} is above maximum {}; the maximum is clamped to {}",
                 GetSceneObject().Path(), m_MinValue, m_MaxValue, m_MinValue);
    m_MaxValue = m_MinValue;
}

float Slider::ClampValue(float value) const {
    // NaN would pass through the clamp and never equal m_Value, so Set would report a change on
    // every call.
    if (std::isnan(value))
        value = m_MinValue;
    value = std::clamp(value, m_MinValue, m_MaxValue);
    if (m_WholeNumbers)
        value = std::round(value);
    // Rounding may leave a range with fractional ends.
    return std::clamp(value, m_WholeNumbers ? std::ceil(m_MinValue) : m_MinValue,
                      m_WholeNumbers ? std::max(std::ceil(m_MinValue), std::floor(m_MaxValue)) : m_MaxValue);
}

// A minimum above the maximum pulls the maximum up with it, so when moving the whole range
// upwards, set the maximum first.
void Slider::SetMinValue(float min) {
    m_MinValue = min;
    CheckRange();
    Set(m_Value, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float max) {
    m_MaxValue = max;
    CheckRange();
    Set(m_Value, true);
    // Needed even when Set finds the value unchanged: 5 in 0..10 sits at 0.5, but at 0.25 once the
    // maximum is 20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
    m_WholeNumbers = whole;
    Set(m_Value, true);
    UpdateVisuals();
}

void Slider::SetDirection(Direction direction) {
    m_Direction = direction;
    UpdateVisuals();
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Slider::Set(float value, bool notify) {
    const float v = ClampValue(value);
    // An unchanged value raises no event, so a listener that sets the same value again does not
    // loop.
    if (v == m_Value)
        return;
    m_Value = v;
    UpdateVisuals();
    if (notify)
        m_OnValueChanged.Invoke(v);
}

float Slider::NormalizedValue() const {
    if (m_MaxValue <= m_MinValue)
        return 0.0f;
    return std::clamp((m_Value - m_MinValue) / (m_MaxValue - m_MinValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(m_MinValue + (m_MaxValue - m_MinValue) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::SetFillRect(RectTransform* rect) {
    m_FillRect.Reset(rect);
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    m_HandleRect.Reset(rect);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    // Only the slider's own axis moves; across it the anchors stay as the designer set them.
    const int axis = Axis();
    // Measured from the left or bottom of the parent. A value at 0.25 in a reversed slider gives
    // 0.75: the handle sits there and the fill spans 0.75..1.
    const float n = Reversed() ? 1.0f - NormalizedValue() : NormalizedValue();
    if (RectTransform* fill = m_FillRect.Get()) {
        Vec2 min = fill->AnchorMin(), max = fill->AnchorMax();
        min[axis] = Reversed() ? n : 0.0f;
        max[axis] = Reversed() ? 1.0f : n;
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = m_HandleRect.Get()) {
        Vec2 min = handle->AnchorMin(), max = handle->AnchorMax();
        min[axis] = max[axis] = n;
        handle->SetAnchors(min, max);
    }
}

void Slider::SetFromPointer(const PointerEventData& data) {
    // The track is what the handle (or fill) moves in: its parent's rect, else the slider's own.
    RectTransform* track = nullptr;
    if (RectTransform* handle = m_HandleRect.Get())
        track = handle->ParentRect();
    if (track == nullptr)
        if (RectTransform* fill = m_FillRect.Get())
            track = fill->ParentRect();
    if (track == nullptr)
        track = GetComponent<RectTransform>();
    if (track == nullptr)
        return;
    const Rect r = track->GetRect();
    const int axis = Axis();
    const float length = RectSize(r)[axis];
    // A track without length has no position to read, so the value stays as it is.
    if (length <= 0.0f)
        return;
    const Vec2 local = track->WorldToLocal(data.position);
    // On a track starting at -100 with length 200, a local position of 50 gives 0.75, or 0.25 when
    // reversed, matching the flip in UpdateVisuals.
    float n = std::clamp((local[axis] - RectMin(r)[axis]) / length, 0.0f, 1.0f);
    if (Reversed())
        n = 1.0f - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& data) {
    // The base counts the press and shows the pressed tint before the value jumps to the pointer.
    Selectable::OnPointerDown(data);
    if (IsInteractable())
        SetFromPointer(data);
}

void Slider::OnDrag(PointerEventData& data) {
    // Checked on each drag event, so a slider switched off in the middle of a drag stops
    // following.
    if (IsInteractable())
        SetFromPointer(data);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    CheckRange();
    // Written directly and not through Set, so bringing the starting value into range raises no
    // event.
    m_Value = ClampValue(m_Value);
    UpdateVisuals();
}

}  // namespace engine

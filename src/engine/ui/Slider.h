#pragma once
// A value between a minimum and a maximum, set by dragging or by pressing where it should go.
// The fill rect's anchors span the value's part of its parent and the handle's anchors sit at
// the value, so both follow the value at any size. Whole numbers round the value to integers.
// A minimum above the maximum is clamped (the maximum becomes the minimum) with a warning.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

#include <array>

namespace engine {

class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float MinValue() const { return m_MinValue; }
    float MaxValue() const { return m_MaxValue; }
    void SetMinValue(float min);
    void SetMaxValue(float max);
    bool WholeNumbers() const { return m_WholeNumbers; }
    void SetWholeNumbers(bool whole);
    Direction GetDirection() const { return m_Direction; }
    void SetDirection(Direction direction);

    float Value() const { return m_Value; }
    /// Clamped into the range (and rounded for whole numbers); raises OnValueChanged when the
    /// value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    /// The value as 0..1 of the range (0 when the range is empty).
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);
    Event<float>& OnValueChanged() { return m_OnValueChanged; }

    RectTransform* FillRect() const { return m_FillRect.Get(); }
    RectTransform* HandleRect() const { return m_HandleRect.Get(); }
    void SetFillRect(RectTransform* rect);
    void SetHandleRect(RectTransform* rect);

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnEnable() override;

private:
    void Set(float value, bool notify);
    float ClampValue(float value) const;
    void CheckRange();
    void UpdateVisuals();
    void SetFromPointer(const PointerEventData& data);
    int Axis() const { return m_Direction == Direction::LeftToRight || m_Direction == Direction::RightToLeft ? 0 : 1; }
    bool Reversed() const { return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom; }

    Ref<RectTransform> m_FillRect;
    Ref<RectTransform> m_HandleRect;
    Direction m_Direction = Direction::LeftToRight;
    float m_MinValue = 0.0f;
    float m_MaxValue = 1.0f;
    bool m_WholeNumbers = false;
    float m_Value = 0.0f;
    Event<float> m_OnValueChanged;
};

template <>
struct EnumNames<Slider::Direction> {
    static constexpr std::array<EnumEntry<Slider::Direction>, 4> Entries{{
        {Slider::Direction::LeftToRight, "LeftToRight"},
        {Slider::Direction::RightToLeft, "RightToLeft"},
        {Slider::Direction::BottomToTop, "BottomToTop"},
        {Slider::Direction::TopToBottom, "TopToBottom"},
    }};
};

}  // namespace engine

#pragma once
// A scroll view: dragging moves m_Content inside m_Viewport (put a RectMask on the viewport to
// clip it). Elastic: content dragged past its ends stretches back with a rubber band and springs
// back over about m_Elasticity seconds once released; Clamped: it stops at the ends;
// Unrestricted: neither. With inertia a released drag glides on and slows down.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvents.h"

#include <array>

namespace engine {

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    RectTransform* Content() const { return m_Content.Get(); }
    void SetContent(RectTransform* content) { m_Content.Reset(content); }
    /// m_Viewport, or the scroll view's own rect.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport) { m_Viewport.Reset(viewport); }
    void SetAxes(bool horizontal, bool vertical) {
        m_Horizontal = horizontal;
        m_Vertical = vertical;
    }
    MovementType Movement() const { return m_MovementType; }
    void SetMovementType(MovementType type) { m_MovementType = type; }
    /// A released drag glides on, slowing by m_DecelerationRate a second.
    void SetInertia(bool inertia) { m_Inertia = inertia; }
    bool IsDragging() const { return m_Dragging; }
    Vec2 Velocity() const { return m_Velocity; }

    /// 1 with the content's top at the viewport's top, 0 with its bottom at the bottom.
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float position);
    /// How far the content lies past its ends, in viewport units (0 inside).
    Vec2 Overshoot() const;

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    /// The content's and the viewport's bounds in the viewport's local units.
    bool Bounds(Rect& view, Rect& content) const;
    Vec2 LocalPointer(const PointerEventData& data) const;
    void MoveContentTo(Vec2 anchoredPosition);

    Ref<RectTransform> m_Content;
    Ref<RectTransform> m_Viewport;
    bool m_Horizontal = false;
    bool m_Vertical = true;
    MovementType m_MovementType = MovementType::Elastic;
    float m_Elasticity = 0.1f;
    bool m_Inertia = true;
    float m_DecelerationRate = 0.135f;

    bool m_Dragging = false;
    Vec2 m_PointerStart{0.0f};
    Vec2 m_ContentStart{0.0f};
    Vec2 m_Velocity{0.0f};
    Vec2 m_SpringVelocity{0.0f};
    Vec2 m_PrevPosition{0.0f};
};

template <>
struct EnumNames<ScrollRect::MovementType> {
    static constexpr std::array<EnumEntry<ScrollRect::MovementType>, 3> Entries{{
        {ScrollRect::MovementType::Unrestricted, "Unrestricted"},
        {ScrollRect::MovementType::Elastic, "Elastic"},
        {ScrollRect::MovementType::Clamped, "Clamped"},
    }};
};

}  // namespace engine

/*
 * Turns pointer drags into movement of the content inside the viewport, and keeps it moving after
 * release. OnBeginDrag records where the finger and the content started, OnDrag places the content
 * from those two points, and OnLateUpdate measures the drag's speed, then glides or springs the
 * content once the drag is over. Overshoot compares both rects in the viewport's local space, and
 * its result decides when the movement type takes effect. Position changes go through
 * MoveContentTo, which holds a switched-off axis still and lets the next Overshoot see the new
 * place.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER_COMPONENT(ScrollRect)

namespace {

/// How far a drag of `overStretch` past the end shows: less and less, never a viewport's size.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0.0f)
        return 0.0f;
    const float sign = overStretch < 0.0f ? -1.0f : 1.0f;
    return (1.0f - 1.0f / (std::abs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize * sign;
}

// Moves current towards target and updates velocity in place, so the caller must hand the same
// velocity back on the next frame.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Critically damped spring (the usual closed form), stable for any frame time.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step reached or passed the target from either side, or began on it. Snapping
    // there and dropping the velocity keeps the spring from swinging past.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = 0.0f;
    }
    return out;
}

}  // namespace

void ScrollRect::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v("m_Content", m_Content);
    v("m_Viewport", m_Viewport);
    v("m_Horizontal", m_Horizontal);
    v("m_Vertical", m_Vertical);
    v("m_MovementType", m_MovementType);
    v("m_Elasticity", m_Elasticity);
    v("m_Inertia", m_Inertia);
    v("m_DecelerationRate", m_DecelerationRate);
}

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = m_Viewport.Get())
        return v;
    return GetComponent<RectTransform>();
}

// Returns false, with both outputs unset, when either rect is missing. The content's corners are
// taken through world space into the viewport's, so a scaled or rotated content is measured by the
// upright box around it.
bool ScrollRect::Bounds(Rect& view, Rect& content) const {
    const RectTransform* viewport = Viewport();
    const RectTransform* c = m_Content.Get();
    if (viewport == nullptr || c == nullptr)
        return false;
    view = viewport->GetRect();
    const auto corners = c->GetWorldCorners();
    const Transform& vt = viewport->GetSceneObject().GetTransform();
    Vec2 min(1e30f), max(-1e30f);
    for (const Vec3& corner : corners) {
        const Vec3 p = vt.InverseTransformPoint(corner);
        min = glm::min(min, Vec2(p));
        max = glm::max(max, Vec2(p));
    }
    content = Rect{min.x, min.y, max.x - min.x, max.y - min.y};
    return true;
}

// The offset is signed so that subtracting it brings the content back to its end. With a view of
// 0..100 and content at 20..220 it is 20, the gap at the low edge. A switched-off axis reports 0,
// so it never starts a spring or a clamp.
Vec2 ScrollRect::Overshoot() const {
    Rect view, content;
    if (!Bounds(view, content))
        return Vec2(0.0f);
    Vec2 offset(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        const float viewMin = RectMin(view)[axis], viewMax = RectMax(view)[axis];
        float contentMin = RectMin(content)[axis], contentMax = RectMax(content)[axis];
        const float contentSize = contentMax - contentMin;
        const float viewSize = viewMax - viewMin;
        if (contentSize < viewSize) {
            // Short content rests at the top (vertical) or the left (horizontal).
            if (axis == 1)
                offset[axis] = contentMax - viewMax;
            else
                offset[axis] = contentMin - viewMin;
            continue;
        }
        if (contentMin > viewMin)
            offset[axis] = contentMin - viewMin;
        else if (contentMax < viewMax)
            offset[axis] = contentMax - viewMax;
    }
    if (!m_Horizontal)
        offset.x = 0.0f;
    if (!m_Vertical)
        offset.y = 0.0f;
    return offset;
}

// Content no taller than the viewport, or a missing rect, counts as being at the top, which also
// avoids dividing by zero.
float ScrollRect::VerticalNormalizedPosition() const {
    Rect view, content;
    if (!Bounds(view, content) || content.height <= view.height)
        return 1.0f;
    return std::clamp((RectMin(view).y - RectMin(content).y) / (content.height - view.height), 0.0f, 1.0f);
}

void ScrollRect::SetVerticalNormalizedPosition(float position) {
    Rect view, content;
    RectTransform* c = m_Content.Get();
    if (!Bounds(view, content) || c == nullptr || content.height <= view.height)
        return;
    // Inverts VerticalNormalizedPosition. With a view of 0..100 and a content height of 250,
    // position 0.5 wants the content's bottom at -75; the difference from its present bottom is
    // then added to the anchored position.
    const float wantedMin = RectMin(view).y - std::clamp(position, 0.0f, 1.0f) * (content.height - view.height);
    Vec2 p = c->AnchoredPosition();
    p.y += wantedMin - RectMin(content).y;
    MoveContentTo(p);
}

Vec2 ScrollRect::LocalPointer(const PointerEventData& data) const {
    const RectTransform* viewport = Viewport();
    return viewport != nullptr ? viewport->WorldToLocal(data.position) : data.position;
}

void ScrollRect::MoveContentTo(Vec2 anchoredPosition) {
    RectTransform* c = m_Content.Get();
    if (c == nullptr)
        return;
    if (!m_Horizontal)
        anchoredPosition.x = c->AnchoredPosition().x;
    if (!m_Vertical)
        anchoredPosition.y = c->AnchoredPosition().y;
    c->SetAnchoredPosition(anchoredPosition);
    // Bounds read the rect at once, not at the next layout.
    c->ApplyToTransform();
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    RectTransform* c = m_Content.Get();
    if (c == nullptr)
        return;
    m_Dragging = true;
    m_Velocity = Vec2(0.0f);
    m_SpringVelocity = Vec2(0.0f);
    // From where the finger pressed, so the content keeps to the finger from its first pixel.
    PointerEventData pressed = data;
    pressed.position = data.pressPosition;
    m_PointerStart = LocalPointer(pressed);
    m_ContentStart = c->AnchoredPosition();
    // The first speed sample in OnLateUpdate is measured from here, so it holds only this drag's
    // movement.
    m_PrevPosition = m_ContentStart;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!m_Dragging)
        return;
    // Worked out from the start of the drag, not from the last position, so the rubber band's
    // shortening does not build up from one event to the next.
    Vec2 position = m_ContentStart + (LocalPointer(data) - m_PointerStart);
    MoveContentTo(position);
    const Vec2 offset = Overshoot();
    if (offset != Vec2(0.0f) && m_MovementType != MovementType::Unrestricted) {
        Rect view, content;
        // A nonzero offset means Bounds has just succeeded inside Overshoot, so view is filled and
        // m_Content is set.
        Bounds(view, content);
        // Read back because MoveContentTo may have kept one axis where it was.
        position = m_Content->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (offset[axis] == 0.0f)
                continue;
            if (m_MovementType == MovementType::Clamped)
                position[axis] -= offset[axis];
            else
                position[axis] = position[axis] - offset[axis] + RubberDelta(offset[axis], RectSize(view)[axis]);
        }
        MoveContentTo(position);
    }
}

// m_Velocity is left as it is, for OnLateUpdate to glide with.
void ScrollRect::OnEndDrag(PointerEventData&) {
    m_Dragging = false;
}

void ScrollRect::OnDisable() {
    m_Dragging = false;
    m_Velocity = Vec2(0.0f);
}

void ScrollRect::OnLateUpdate() {
    RectTransform* c = m_Content.Get();
    if (c == nullptr)
        return;
    const float dt = Time::UnscaledDeltaTime();
    // The drag's speed is divided by dt below, so a frame without time is skipped.
    if (dt <= 0.0f)
        return;
    if (m_Dragging) {
        // The speed of the drag, for the glide after release.
        const Vec2 now = c->AnchoredPosition();
        // Blends in a share of the newest speed, 20% for a 0.02 second frame, which evens out
        // jitter. A finger held still pulls the speed towards zero, so releasing it then gives
        // little or no glide.
        m_Velocity = glm::mix(m_Velocity, (now - m_PrevPosition) / dt, std::min(dt * 10.0f, 1.0f));
        m_PrevPosition = now;
        return;
    }
    const Vec2 offset = Overshoot();
    if (offset == Vec2(0.0f) && m_Velocity == Vec2(0.0f))
        return;
    Vec2 position = c->AnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        // Past an end the spring takes over this axis and cancels its glide; the other axis can
        // still glide on its own.
        if (m_MovementType == MovementType::Elastic && offset[axis] != 0.0f) {
            float speed = m_SpringVelocity[axis];
            position[axis] = SmoothDamp(position[axis], position[axis] - offset[axis], speed, m_Elasticity, dt);
            m_SpringVelocity[axis] = speed;
            m_Velocity[axis] = 0.0f;
        } else if (m_Inertia && m_Velocity[axis] != 0.0f) {
            // Raising the rate to dt makes the slowdown independent of the frame rate: at 0.135, a
            // speed of 100 falls to 13.5 after one second. Below 1 unit a second it stops, since
            // the decay alone would never reach zero.
            m_Velocity[axis] *= std::pow(m_DecelerationRate, dt);
            if (std::abs(m_Velocity[axis]) < 1.0f)
                m_Velocity[axis] = 0.0f;
            position[axis] += m_Velocity[axis] * dt;
        } else {
            m_Velocity[axis] = 0.0f;
        }
    }
    MoveContentTo(position);
    if (m_MovementType == MovementType::Clamped) {
        // Measured again because the glide above may have just carried the content past an end.
        // Hitting an end stops the glide on both axes.
        const Vec2 after = Overshoot();
        if (after != Vec2(0.0f)) {
            MoveContentTo(c->AnchoredPosition() - after);
            m_Velocity = Vec2(0.0f);
        }
    }
}

}  // namespace engine

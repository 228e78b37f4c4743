#pragma once
// Pointer events and the interfaces that take them. A component implements the interfaces it
// wants; an event goes to the nearest object at or above the hit that has an active, enabled
// handler for it, outside any canvas group that is not interactable. Enter and exit go to every
// object of the hovered chain that handles them, as the pointer crosses in and out of each.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class SceneObject;

/// One pointer's event: a finger, or the mouse (pointerId kMouseTouchId).
struct PointerEventData {
    int pointerId = 0;
    /// Screen's drawable pixels, origin bottom-left.
    Vec2 position{0.0f};
    /// Since the last frame.
    Vec2 delta{0.0f};
    Vec2 pressPosition{0.0f};
    /// The object the raycast hit this frame (nullptr: nothing).
    SceneObject* hit = nullptr;
    /// The object that took the press (down or click handler), nullptr between presses.
    SceneObject* pointerPress = nullptr;
    bool dragging = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
/// A press and its release on the same object.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
/// Focus: a press selects the nearest selectable object at or above the hit, and deselects the
/// one selected before (an entry field ends its edit there).
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
};

}  // namespace engine

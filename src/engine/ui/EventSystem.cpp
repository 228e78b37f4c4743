/*
 * Turns each frame's touches and mouse into enter, exit, down, up, click, drag and selection calls
 * on UI objects. Process takes the frame, finds the topmost graphic under each pointer with
 * Raycast, then runs Hover, Press, Move or Release according to the touch phase. What a pointer
 * hovers, pressed and may drag is kept in its record between frames, so a release can be matched
 * to its press. Targets are held as Refs and checked again before use, because objects may go away
 * between events.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Screen.h"
#include "engine/input/Touch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace engine {

namespace {

/// The first active, enabled component of interface T on `object`.
template <class T>
T* HandlerOn(SceneObject& object) {
    for (T* h : object.GetComponents<T>()) {
        // The cast goes sideways from the handler interface to Component to learn whether it is
        // active and enabled.
        auto* c = dynamic_cast<Component*>(h);
        if (c != nullptr && c->IsActiveAndEnabled())
            return h;
    }
    return nullptr;
}

/// The nearest object at or above `from` with a T handler, outside non-interactable groups.
template <class T>
SceneObject* NearestHandler(SceneObject* from) {
    for (SceneObject* o = from; o != nullptr; o = o->Parent()) {
        // The first object with a handler settles the search. If its groups forbid interaction the
        // answer is null, so a press on a disabled button does not fall through to a clickable
        // parent.
        if (HandlerOn<T>(*o) != nullptr)
            return CanvasGroup::AllowsInteraction(*o) ? o : nullptr;
    }
    return nullptr;
}

// Checks the target again at delivery, since an earlier handler may have deactivated it or turned
// its group off. Only the first usable handler on the object is called.
template <class T, class Fn>
void Send(SceneObject* object, Fn&& fn) {
    if (object == nullptr || !object->ActiveInHierarchy() || !CanvasGroup::AllowsInteraction(*object))
        return;
    if (T* h = HandlerOn<T>(*object))
        fn(*h);
}

bool InsideMasks(const Canvas& canvas, const Graphic& g, const Vec2& screenPoint) {
    const Vec4 clip = canvas.ClipOf(g);
    // An unmasked graphic has an infinite clip, recognised by its left edge alone. Otherwise the
    // point is taken into canvas units, the space the clip is stored in, and points on the edge
    // count as inside.
    if (clip.x <= -1e30f)
        return true;
    const Vec3 local = canvas.GetTransform().InverseTransformPoint({screenPoint.x, screenPoint.y, 0.0f});
    return local.x >= clip.x && local.y >= clip.y && local.x <= clip.z && local.y <= clip.w;
}

}  // namespace

Graphic* EventSystem::Raycast(Vec2 screenPoint) const {
    const std::vector<Canvas*>& canvases = UiSystem::Instance().Canvases();
    // Highest sort order first; among equals, the later drawn (enabled later) is on top.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas& canvas = **it;
        canvas.EnsureStructure();
        // World canvases are captions: they take no pointers.
        if (canvas.RenderMode() != CanvasRenderMode::ScreenSpace)
            continue;
        const std::vector<Graphic*>& graphics = canvas.Graphics();
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            Graphic& graphic = **g;
            if (!graphic.RaycastTarget() || !graphic.IsActiveAndEnabled())
                continue;
            const RectTransform* rect = graphic.GetRectTransform();
            if (rect == nullptr || !graphic.HitTest(rect->WorldToLocal(screenPoint)))
                continue;
            if (!InsideMasks(canvas, graphic, screenPoint))
                continue;
            // A group that lets pointers through only skips this graphic; the search goes on to
            // whatever was drawn beneath it.
            if (!CanvasGroup::AllowsRaycasts(graphic.GetSceneObject()))
                continue;
            return &graphic;
        }
    }
    return nullptr;
}

// The reference points into m_Pointers, so adding another pointer can invalidate it; finish with
// one before finding the next.
EventSystem::Pointer& EventSystem::Find(int id) {
    for (Pointer& p : m_Pointers)
        if (p.id == id)
            return p;
    m_Pointers.push_back(Pointer{});
    m_Pointers.back().id = id;
    return m_Pointers.back();
}

// Forgets everything silently: no up, exit or deselect is sent.
void EventSystem::Reset() {
    m_Pointers.clear();
    m_Selected.Reset();
}

bool EventSystem::IsPointerOverUi(int pointerId) const {
    for (const Pointer& p : m_Pointers)
        if (p.id == pointerId)
            return p.overUi;
    return false;
}

// The new selection is stored before either callback, so a handler that asks sees the new state.
// Handlers are called without Send's group check, so an object whose group has since been made
// non-interactable still hears OnDeselect.
void EventSystem::SetSelected(SceneObject* object) {
    SceneObject* old = m_Selected.Get();
    if (old == object)
        return;
    m_Selected.Reset(object);
    if (old != nullptr)
        if (auto* h = HandlerOn<ISelectHandler>(*old))
            h->OnDeselect();
    if (object != nullptr)
        if (auto* h = HandlerOn<ISelectHandler>(*object))
            h->OnSelect();
}

PointerEventData EventSystem::MakeData(const Pointer& p, SceneObject* hit, Vec2 delta) const {
    PointerEventData d;
    d.pointerId = p.id;
    d.position = p.position;
    d.delta = delta;
    d.pressPosition = p.pressPosition;
    d.hit = hit;
    d.pointerPress = p.press.Get();
    d.dragging = p.dragging;
    return d;
}

// Compares the chain from the hit up to the root with the last one. Moving from button A to button
// B in the same panel sends exit to A and enter to B, and nothing to the panel. A null hit leaves
// everything.
void EventSystem::Hover(Pointer& p, SceneObject* hit, PointerEventData& data) {
    std::vector<SceneObject*> chain;
    for (SceneObject* o = hit; o != nullptr; o = o->Parent())
        chain.push_back(o);
    // Exits first, innermost first, for what the pointer left.
    std::vector<Ref<SceneObject>> kept;
    for (const Ref<SceneObject>& r : p.hovered) {
        SceneObject* o = r.Get();
        if (o == nullptr)
            continue;
        if (std::find(chain.begin(), chain.end(), o) == chain.end())
            Send<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
        else
            kept.push_back(r);
    }
    // Enters outermost first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        SceneObject* o = *it;
        const bool was = std::any_of(kept.begin(), kept.end(), [o](const Ref<SceneObject>& r) { return r.Get() == o; });
        if (!was)
            Send<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
    // The whole chain is kept, innermost first, which gives the next call its exit order. Objects
    // that could not receive the enter are recorded too, so they get no late enter while the
    // pointer stays.
    p.hovered.clear();
    for (SceneObject* o : chain)
        p.hovered.emplace_back(o);
}

void EventSystem::Press(Pointer& p, SceneObject* hit, PointerEventData& data) {
    p.pressed = true;
    p.pressPosition = p.position;
    data.pressPosition = p.position;
    p.dragging = false;
    // Down and click are looked up separately and may land on different objects: an icon with a
    // down handler inside a clickable button becomes the press while the button keeps the click.
    // Without a down handler the click object stands in as the press.
    SceneObject* down = NearestHandler<IPointerDownHandler>(hit);
    SceneObject* click = NearestHandler<IPointerClickHandler>(hit);
    p.click.Reset(click);
    p.press.Reset(down != nullptr ? down : click);
    p.drag.Reset(NearestHandler<IDragHandler>(hit));
    data.pointerPress = p.press.Get();
    // Focus follows the press; a press on nothing selectable ends an edit.
    SetSelected(NearestHandler<ISelectHandler>(hit));
    Send<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::Move(Pointer& p, PointerEventData& data) {
    SceneObject* drag = p.drag.Get();
    if (drag == nullptr)
        return;
    if (!p.dragging) {
        // The threshold is scaled to pixels and measured straight from the press point: 10 at 2
        // pixels per point starts the drag at 20 pixels. Once started it is not tested again.
        const float threshold = m_DragThreshold * Screen::PixelsPerPoint();
        if (glm::length(p.position - p.pressPosition) < threshold)
            return;
        p.dragging = true;
        // The event data was built before the drag began, so its flag has to be set as well.
        data.dragging = true;
        // Dragging what is not the pressed object (a list under its buttons) takes the click away.
        if (p.press.Get() != drag) {
            // Only the click is dropped; the press stays, so the pressed object still gets its up.
            p.click.Reset();
        }
        if (SceneObject* begin = NearestHandler<IBeginDragHandler>(drag))
            Send<IBeginDragHandler>(begin, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    }
    Send<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Release(Pointer& p, SceneObject* hit, PointerEventData& data, bool canceled) {
    SceneObject* press = p.press.Get();
    // A press whose object went inactive or lost its handler is dropped: no up, no click.
    if (press != nullptr && press->ActiveInHierarchy()) {
        Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        SceneObject* click = p.click.Get();
        // The click needs the release to resolve to the same click object as the press. Sliding
        // between two children of one button still clicks it; ending on another button does not.
        if (!canceled && click != nullptr && NearestHandler<IPointerClickHandler>(hit) == click)
            Send<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    // This sits outside the press check, so a drag is ended even if the pressed object is gone or
    // the touch was cancelled.
    if (p.dragging)
        if (SceneObject* drag = p.drag.Get())
            if (SceneObject* end = NearestHandler<IEndDragHandler>(drag))
                Send<IEndDragHandler>(end, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    p.pressed = false;
    p.dragging = false;
    p.press.Reset();
    p.click.Reset();
    p.drag.Reset();
}

void EventSystem::Process(const InputFrame& frame) {
    for (Pointer& p : m_Pointers) {
        p.live = false;
        // A pressed object that went inactive (or lost its handlers) loses the press for good:
        // coming back does not revive it.
        if (p.pressed) {
            SceneObject* press = p.press.Get();
            if (press == nullptr || !press->ActiveInHierarchy() ||
                (HandlerOn<IPointerDownHandler>(*press) == nullptr && HandlerOn<IPointerClickHandler>(*press) == nullptr)) {
                // The drag target is left alone, so a list can go on scrolling after the button
                // pressed inside it disappears.
                p.press.Reset();
                p.click.Reset();
            }
        }
    }

    auto handle = [this](int id, Vec2 position, TouchPhase phase, bool hoverOnly) {
        Pointer& p = Find(id);
        p.live = true;
        // The delta must be taken before the stored position is overwritten.
        const Vec2 delta = position - p.position;
        p.position = position;
        Graphic* hitGraphic = Raycast(position);
        SceneObject* hit = hitGraphic != nullptr ? &hitGraphic->GetSceneObject() : nullptr;
        p.overUi = hit != nullptr;
        PointerEventData data = MakeData(p, hit, delta);
        if (hoverOnly) {
            Hover(p, hit, data);
            return;
        }
        switch (phase) {
        case TouchPhase::Began:
            Hover(p, hit, data);
            if (p.pressed)  // a press that never saw its end: close it first
                Release(p, hit, data, true);
            Press(p, hit, data);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            Hover(p, hit, data);
            // A stationary touch refreshes hover but sends no drag.
            if (p.pressed && phase == TouchPhase::Moved)
                Move(p, data);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            Hover(p, hit, data);
            if (p.pressed)
                Release(p, hit, data, phase == TouchPhase::Canceled);
            // A lifted finger hovers nothing any more; the mouse still does.
            if (id != kMouseTouchId) {
                PointerEventData gone = MakeData(p, nullptr, Vec2(0.0f));
                Hover(p, nullptr, gone);
            }
            break;
        }
    };

    // If the touches already include the mouse, the hover-only pass is skipped so it is not
    // handled twice.
    bool mouseListed = false;
    for (const Touch& t : frame.touches) {
        mouseListed = mouseListed || t.IsMouse();
        handle(t.fingerId, t.position, t.phase, false);
    }
    // The mouse hovers without a press (desktop); a mouse that never moved (0, 0) hovers nothing.
    if (!mouseListed && frame.mouse.position != Vec2(0.0f))
        handle(kMouseTouchId, frame.mouse.position, TouchPhase::Stationary, true);

    // Pointers that vanished without an end (a cancelled replay): drop their press and hover.
    for (Pointer& p : m_Pointers) {
        if (p.live)
            continue;
        PointerEventData data = MakeData(p, nullptr, Vec2(0.0f));
        if (p.pressed)
            Release(p, nullptr, data, true);
        Hover(p, nullptr, data);
    }
    // The loop above emptied the hover list of each pointer that was not live, so those go now. A
    // finger lifted this frame is still live and stays until the next Process, which lets
    // IsPointerOverUi answer for it meanwhile.
    std::erase_if(m_Pointers, [](const Pointer& p) { return !p.live && p.hovered.empty(); });
}

}  // namespace engine

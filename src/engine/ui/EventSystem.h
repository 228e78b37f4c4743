#pragma once
// Pointers into UI events. Every touch and the mouse is its own pointer, so two fingers on two
// buttons both work. Per pointer and frame:
//   raycast: screen canvases from the highest sort order down, in each the graphics in reverse
//            draw order; a hit needs the point inside the rect (and inside any mask), a raycast
//            target, an active and enabled graphic, and every group above it blocking raycasts
//   enter / exit as the hovered chain changes; down on landing; drag once the pointer travelled
//   m_DragThreshold pixels; up and click on release (click only over the object that took the
//   press); a lifted finger leaves what it hovered. A press whose object was deactivated or
//   disabled is dropped without up or click.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiEvents.h"

#include <vector>

namespace engine {

class Graphic;
class SceneObject;
struct InputFrame;

class EventSystem {
public:
    /// The top-most raycast target under a screen point (drawable pixels), or nullptr.
    Graphic* Raycast(Vec2 screenPoint) const;

    /// Turns one frame's touches and mouse into events.
    void Process(const InputFrame& frame);
    /// Forgets every pointer (a scene switch): exits are not sent.
    void Reset();

    /// The selected object (an entry field being edited), or nullptr.
    SceneObject* Selected() const { return m_Selected.Get(); }
    /// Deselects the old selection first (its OnDeselect runs), then selects.
    void SetSelected(SceneObject* object);

    /// Pixels a pointer moves before a drag begins (scaled by the screen's pixels per point).
    float DragThreshold() const { return m_DragThreshold; }
    void SetDragThreshold(float pixels) { m_DragThreshold = pixels; }

    /// True while some pointer is over a raycast target (the game's own touch handling may
    /// ignore such touches).
    bool IsPointerOverUi(int pointerId) const;

private:
    struct Pointer {
        int id = 0;
        bool live = false;  // seen this frame
        bool pressed = false;
        Vec2 position{0.0f};
        Vec2 pressPosition{0.0f};
        std::vector<Ref<SceneObject>> hovered;  // the entered chain, hit first
        Ref<SceneObject> press;                 // took the down (or would take the click)
        Ref<SceneObject> click;                 // nearest click handler at the press
        Ref<SceneObject> drag;                  // nearest drag handler at the press
        bool dragging = false;
        bool overUi = false;
    };

    Pointer& Find(int id);
    void Hover(Pointer& p, SceneObject* hit, PointerEventData& data);
    void Press(Pointer& p, SceneObject* hit, PointerEventData& data);
    void Move(Pointer& p, PointerEventData& data);
    void Release(Pointer& p, SceneObject* hit, PointerEventData& data, bool canceled);
    PointerEventData MakeData(const Pointer& p, SceneObject* hit, Vec2 delta) const;

    std::vector<Pointer> m_Pointers;
    Ref<SceneObject> m_Selected;
    float m_DragThreshold = 10.0f;
};

}  // namespace engine

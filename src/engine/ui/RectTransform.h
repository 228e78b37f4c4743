#pragma once
// The rectangle of a UI object inside its parent's rectangle. Every UI object carries one.
//
//   anchors (min, max): fractions 0..1 of the parent's rect; equal anchors pin a point, apart
//                       they stretch the rect with the parent
//   pivot:              the point of the rect (fractions of its size) that the object's origin
//                       sits on, and that scale and rotation turn about
//   anchoredPosition:   the pivot's offset from the anchors' reference point
//   sizeDelta:          the size beyond what the anchors span (the whole size when they meet)
//
// The rect is a pure function of the parent's rect and these values. The layout pass writes it
// into the object's Transform (local x, y), so world-space canvases and anything reading
// transforms follow; a game that moves the Transform itself moves the anchored position with it.
// Units are the canvas's reference units (720 × 1280 for a portrait screen); the canvas maps
// them to drawable pixels.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"  // Rect

#include <array>
#include <cstdint>

namespace engine {

class Canvas;

// Rect (x, y of the lower-left corner, width, height) is the engine's one rectangle type, shared
// with camera viewports; these read it the way layout code needs.
inline Vec2 RectMin(const Rect& r) { return {r.x, r.y}; }
inline Vec2 RectMax(const Rect& r) { return {r.x + r.width, r.y + r.height}; }
inline Vec2 RectSize(const Rect& r) { return {r.width, r.height}; }
inline Vec2 RectCenter(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }
/// Edges count as inside.
inline bool RectContains(const Rect& r, Vec2 p) {
    return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.width && p.y <= r.y + r.height;
}

class RectTransform : public Component {
public:
    Vec2 AnchorMin() const { return m_AnchorMin; }
    Vec2 AnchorMax() const { return m_AnchorMax; }
    Vec2 Pivot() const { return m_Pivot; }
    Vec2 AnchoredPosition() const { return m_AnchoredPosition; }
    Vec2 SizeDelta() const { return m_SizeDelta; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetSizeDelta(Vec2 v);
    /// Sets the size along one axis (0: x, 1: y) whatever the anchors span.
    void SetSizeWithCurrentAnchors(int axis, float size);
    /// Fills the parent: anchors (0,0)-(1,1), no offsets.
    void Stretch();

    /// The rect in this object's local units: its lower-left corner relative to the pivot, and
    /// its size.
    Rect GetRect() const;
    /// The rect's corners in world space: lower-left, upper-left, upper-right, lower-right.
    /// For a screen-space canvas world space is the screen's drawable pixels.
    std::array<Vec3, 4> GetWorldCorners() const;
    /// True when the world point's projection onto this rect's plane lies inside the rect.
    bool ContainsWorldPoint(const Vec2& worldPoint) const;
    /// A world point in this rect's local units (the rect's plane, z dropped).
    Vec2 WorldToLocal(const Vec2& worldPoint) const;

    /// The nearest enabled canvas at or above this object; nullptr outside any canvas.
    Canvas* GetCanvas() const;
    /// The RectTransform of the parent object, or nullptr at a UI root.
    RectTransform* ParentRect() const;

    /// Tells the canvas that sizes or positions must be worked out again (layout groups,
    /// fitters, the rect-to-transform write). Setters call it.
    void SetLayoutDirty();

    /// Writes the rect's position into the Transform's local x, y. The layout pass calls it;
    /// first it adopts a move someone made on the Transform directly.
    void ApplyToTransform();

    /// Bumped on every change to any rect; cached rects older than it are worked out again.
    static std::uint64_t LayoutEpoch() { return s_Epoch; }
    static void BumpLayoutEpoch() { ++s_Epoch; }
    /// While a canvas runs its layout pass, rect changes only invalidate cached rects: the pass
    /// itself is what applies them.
    struct LayoutPassScope {
        LayoutPassScope() { ++s_InLayoutPass; }
        ~LayoutPassScope() { --s_InLayoutPass; }
        LayoutPassScope(const LayoutPassScope&) = delete;
        LayoutPassScope& operator=(const LayoutPassScope&) = delete;
    };

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vec2 m_AnchorMin{0.5f};
    Vec2 m_AnchorMax{0.5f};
    Vec2 m_Pivot{0.5f};
    Vec2 m_AnchoredPosition{0.0f};
    Vec2 m_SizeDelta{100.0f};

    // Cache of GetRect and of where the layout last put the Transform.
    mutable Rect m_CachedRect;
    mutable Vec2 m_CachedOrigin{0.0f};  // pivot position in the parent's local units
    mutable std::uint64_t m_CachedEpoch = 0;
    Vec3 m_WrittenLocal{0.0f};
    bool m_HasWritten = false;

    void Recompute() const;

    static inline std::uint64_t s_Epoch = 1;
    static inline int s_InLayoutPass = 0;
};

}  // namespace engine

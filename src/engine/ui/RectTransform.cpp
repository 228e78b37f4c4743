/*
 * Resolves each rect lazily against its parent and hands the result to the Transform. Setters
 * change a field and bump one epoch shared by all rects; GetRect recomputes when its cached epoch
 * differs, asking the parent first, so a stale chain refreshes from the root down.
 * ApplyToTransform writes the cached origin and remembers it, which is how a later move made on
 * the Transform is noticed.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RectTransform)

void RectTransform::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v("m_AnchorMin", m_AnchorMin);
    v("m_AnchorMax", m_AnchorMax);
    v("m_Pivot", m_Pivot);
    v("m_AnchoredPosition", m_AnchoredPosition);
    v("m_SizeDelta", m_SizeDelta);
}

void RectTransform::SetAnchorMin(Vec2 v) {
    // Setting an equal value must stay free: a bump would invalidate every cached rect, not just
    // this one.
    if (v == m_AnchorMin)
        return;
    m_AnchorMin = v;
    SetLayoutDirty();
}
void RectTransform::SetAnchorMax(Vec2 v) {
    if (v == m_AnchorMax)
        return;
    m_AnchorMax = v;
    SetLayoutDirty();
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    if (min == m_AnchorMin && max == m_AnchorMax)
        return;
    m_AnchorMin = min;
    m_AnchorMax = max;
    SetLayoutDirty();
}
void RectTransform::SetPivot(Vec2 v) {
    if (v == m_Pivot)
        return;
    m_Pivot = v;
    SetLayoutDirty();
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
    if (v == m_AnchoredPosition)
        return;
    m_AnchoredPosition = v;
    SetLayoutDirty();
}
void RectTransform::SetSizeDelta(Vec2 v) {
    if (v == m_SizeDelta)
        return;
    m_SizeDelta = v;
    SetLayoutDirty();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const RectTransform* parent = ParentRect();
    const float parentSize = parent != nullptr ? RectSize(parent->GetRect())[axis] : 0.0f;
    Vec2 delta = m_SizeDelta;
    // Recompute's size formula solved for the delta. With a parent 720 wide and anchors 0 to 1, a
    // size of 600 gives 600 - 720 = -120. Without a parent rect the delta is the size itself.
    delta[axis] = size - parentSize * (m_AnchorMax[axis] - m_AnchorMin[axis]);
    SetSizeDelta(delta);
}

void RectTransform::Stretch() {
    m_AnchorMin = Vec2(0.0f);
    m_AnchorMax = Vec2(1.0f);
    m_AnchoredPosition = Vec2(0.0f);
    m_SizeDelta = Vec2(0.0f);
    SetLayoutDirty();
}

RectTransform* RectTransform::ParentRect() const {
    SceneObject* parent = GetSceneObject().Parent();
    return parent != nullptr ? parent->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const {
    for (SceneObject* o = &GetSceneObject(); o != nullptr; o = o->Parent()) {
        // A disabled canvas is passed over and the search goes on upwards.
        if (auto* canvas = o->GetComponent<Canvas>(); canvas != nullptr && canvas->IsEnabled())
            return canvas;
    }
    return nullptr;
}

void RectTransform::SetLayoutDirty() {
    // The bump comes before the early return because code inside a layout pass must still read
    // fresh rects; only the request to the canvas is dropped.
    BumpLayoutEpoch();
    if (s_InLayoutPass > 0)
        return;
    if (Canvas* canvas = GetCanvas())
        canvas->SetLayoutDirty();
}

void RectTransform::Recompute() const {
    // A root (the canvas, or a rect with no rect above it) spans its own size delta; anchors
    // only mean something inside a parent rect.
    Vec2 size = m_SizeDelta;
    Vec2 origin = m_AnchoredPosition;
    if (const RectTransform* parent = ParentRect()) {
        const Rect p = parent->GetRect();
        const Vec2 anchorSpan = m_AnchorMax - m_AnchorMin;
        size = RectSize(p) * anchorSpan + m_SizeDelta;
        // The pivot's share of the anchor span. For a parent from x = -360, 720 wide, anchors 0 to
        // 0.5 and pivot 0.5: -360 + 720 * 0.25 = -180.
        const Vec2 reference = RectMin(p) + RectSize(p) * (m_AnchorMin + anchorSpan * m_Pivot);
        origin = reference + m_AnchoredPosition;
    }
    // Shifted so that the pivot lies at (0, 0): width 340 with pivot 0.5 starts at x = -170.
    m_CachedRect = Rect{-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y};
    m_CachedOrigin = origin;
    m_CachedEpoch = s_Epoch;
}

Rect RectTransform::GetRect() const {
    if (m_CachedEpoch != s_Epoch)
        Recompute();
    return m_CachedRect;
}

void RectTransform::ApplyToTransform() {
    if (ParentRect() == nullptr)
        return;  // a root's placement belongs to its canvas or to whoever placed it
    Transform& t = GetSceneObject().GetTransform();
    // Until the first write there is nothing to compare with, so the anchored position wins over
    // whatever the Transform holds.
    if (m_HasWritten && t.LocalPosition() != m_WrittenLocal) {
        // Moved through the Transform (a status display chasing its player): the move becomes
        // the anchored position, so the next layout keeps it.
        const Vec3 moved = t.LocalPosition() - m_WrittenLocal;
        m_AnchoredPosition += Vec2(moved.x, moved.y);
        // Children depend on this rect too, so the shared epoch moves; no further layout pass is
        // requested.
        BumpLayoutEpoch();
    }
    // m_CachedOrigin is read directly below, without GetRect's own check.
    if (m_CachedEpoch != s_Epoch)
        Recompute();
    const Vec3 local(m_CachedOrigin.x, m_CachedOrigin.y, t.LocalPosition().z);
    t.SetLocalPosition(local);
    m_WrittenLocal = local;
    m_HasWritten = true;
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = GetRect();
    const Transform& t = GetSceneObject().GetTransform();
    // Corners go through the Transform, so after a setter they have the new size but the old
    // placement until ApplyToTransform runs.
    return {t.TransformPoint({r.x, r.y, 0.0f}), t.TransformPoint({r.x, r.y + r.height, 0.0f}),
            t.TransformPoint({r.x + r.width, r.y + r.height, 0.0f}), t.TransformPoint({r.x + r.width, r.y, 0.0f})};
}

Vec2 RectTransform::WorldToLocal(const Vec2& worldPoint) const {
    const Vec3 local = GetSceneObject().GetTransform().InverseTransformPoint({worldPoint.x, worldPoint.y, 0.0f});
    return {local.x, local.y};
}

bool RectTransform::ContainsWorldPoint(const Vec2& worldPoint) const {
    return RectContains(GetRect(), WorldToLocal(worldPoint));
}

void RectTransform::OnEnable() {
    UiSystem::Instance().MarkStructureDirty();
    SetLayoutDirty();
}

void RectTransform::OnDisable() {
    UiSystem::Instance().MarkStructureDirty();
    BumpLayoutEpoch();
}

}  // namespace engine

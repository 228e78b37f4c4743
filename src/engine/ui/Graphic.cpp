/*
 * Keeps a graphic's vertex list up to date on demand. Setters raise a dirty flag and tell the
 * canvas; the refill waits until Mesh() is called. A new colour refills the mesh, while a new
 * material or a fade step marks just the batch dirty. The notifications go through GetCanvas(),
 * whose cached answer depends on the UI system's structure generation.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"
#include "engine/render/Material.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace engine {

Graphic::~Graphic() {
    // Withdraws the reference to this object that AddFading was given, before the object is gone.
    UiSystem::Instance().RemoveFading(*this);
}

void Graphic::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v("m_Color", m_Color);
    v("m_RaycastTarget", m_RaycastTarget);
    v("m_Material", m_Material);
}

void Graphic::SetColor(Rgba32 color) {
    if (color == m_Color)
        return;
    m_Color = color;
    SetVerticesDirty();
}

void Graphic::SetMaterial(std::shared_ptr<Material> material) {
    m_Material = std::move(material);
    if (Canvas* canvas = GetCanvas())
        canvas->SetBatchDirty();
}

void Graphic::SetVerticesDirty() {
    m_VerticesDirty = true;
    if (Canvas* canvas = GetCanvas())
        canvas->SetGraphicsDirty();
}

void Graphic::SetLayoutDirty() {
    // The flag is set even without a RectTransform or canvas, so the next Mesh() call still
    // refills.
    m_VerticesDirty = true;
    if (RectTransform* rect = GetRectTransform())
        rect->SetLayoutDirty();
    if (Canvas* canvas = GetCanvas())
        canvas->SetGraphicsDirty();
}

RectTransform* Graphic::GetRectTransform() const {
    if (RectTransform* rect = m_RectCache.Get())
        return rect;
    RectTransform* rect = GetComponent<RectTransform>();
    m_RectCache.Reset(rect);
    return rect;
}

Canvas* Graphic::GetCanvas() const {
    const std::uint64_t generation = UiSystem::StructureGeneration();
    // A cached canvas counts only while the generation matches and it is still alive and enabled.
    // A null result is not reused: outside a canvas, every call walks the parents again.
    if (m_CanvasCacheGeneration == generation) {
        Canvas* cached = m_CanvasCache.Get();
        if (cached != nullptr && cached->IsEnabled())
            return cached;
    }
    Canvas* found = nullptr;
    for (SceneObject* o = &GetSceneObject(); o != nullptr && found == nullptr; o = o->Parent()) {
        if (auto* canvas = o->GetComponent<Canvas>(); canvas != nullptr && canvas->IsEnabled())
            found = canvas;
    }
    m_CanvasCache.Reset(found);
    m_CanvasCacheGeneration = generation;
    return found;
}

float Graphic::CanvasScale() const {
    const Canvas* canvas = GetCanvas();
    return canvas != nullptr ? canvas->ScaleFactor() : 1.0f;
}

void Graphic::CrossFadeColor(Rgba32 target, float duration, bool ignoreTimeScale, bool useAlpha) {
    Vec4 to = target.ToVec4();
    // Equal alpha at both ends keeps the interpolation from changing it.
    if (!useAlpha)
        to.a = m_Tint.a;
    // Finishing here also keeps a zero duration out of the division in UpdateFade.
    if (duration <= 0.0f) {
        m_Fade.active = false;
        m_Tint = to;
        if (Canvas* canvas = GetCanvas())
            canvas->SetBatchDirty();
        return;
    }
    // Starts from the tint reached so far, so a fade that interrupts another does not jump.
    m_Fade = Fade{true, ignoreTimeScale, m_Tint, to, duration, 0.0f};
    UiSystem::Instance().AddFading(*this);
}

void Graphic::UpdateFade(float scaledDelta, float unscaledDelta) {
    if (!m_Fade.active)
        return;
    m_Fade.elapsed += m_Fade.unscaled ? unscaledDelta : scaledDelta;
    // The clamp makes a late frame land exactly on the target: 0.6 s into a 0.5 s fade gives 1,
    // not 1.2.
    const float t = std::clamp(m_Fade.elapsed / m_Fade.duration, 0.0f, 1.0f);
    m_Tint = glm::mix(m_Fade.from, m_Fade.to, t);
    if (t >= 1.0f)
        m_Fade.active = false;
    if (Canvas* canvas = GetCanvas())
        canvas->SetBatchDirty();
}

const UIVertexList& Graphic::Mesh() {
    const RectTransform* rect = GetRectTransform();
    const Rect r = rect != nullptr ? rect->GetRect() : Rect{};
    // A new size or pivot moves every vertex: refill, as a fill would.
    if (RectSize(r) != m_MeshSize || Vec2(r.x, r.y) != m_MeshPivot)
        m_VerticesDirty = true;
    if (m_VerticesDirty) {
        m_Mesh.Clear();
        OnPopulateMesh(m_Mesh);
        // Tells this fill apart from the one recorded in m_Batched.
        ++m_MeshVersion;
        m_MeshSize = RectSize(r);
        m_MeshPivot = Vec2(r.x, r.y);
        m_VerticesDirty = false;
    }
    return m_Mesh;
}

bool Graphic::HitTest(Vec2 localPoint) const {
    const RectTransform* rect = GetRectTransform();
    return rect != nullptr && RectContains(rect->GetRect(), localPoint);
}

void Graphic::OnPopulateMesh(UIVertexList& vertices) {
    if (const RectTransform* rect = GetRectTransform())
        vertices.AddRect(rect->GetRect(), m_Color);
}

void Graphic::OnEnable() {
    m_VerticesDirty = true;
    UiSystem::Instance().MarkStructureDirty();
    // OnDisable leaves m_Fade as it was, so an interrupted fade registers again and goes on from
    // its elapsed time.
    if (m_Fade.active)
        UiSystem::Instance().AddFading(*this);
}

void Graphic::OnDisable() {
    UiSystem::Instance().MarkStructureDirty();
    UiSystem::Instance().RemoveFading(*this);
}

}  // namespace engine

// [Structure] the lists of rects, graphics and layout controllers, remade when the tree changes
// [Screen]    a root screen canvas spans the screen in reference units
// [Layout]    sizes bottom-up, then positions top-down; rects into transforms
// [Graphics]  dirty graphics refill their vertices; no GL
// [Batching]  one buffer a canvas; a new call per texture or material
// Drawing (GL) lives in CanvasDraw.cpp.

#include "engine/ui/Canvas.h"

#include "engine/core/ComponentCast.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

ENGINE_REGISTER_COMPONENT(Canvas)
ENGINE_REGISTER_COMPONENT(CanvasScaler)

namespace {

constexpr float kHuge = std::numeric_limits<float>::max();
// Holds every finite point, so intersecting a mask with it gives the mask's own rect.
const Vec4 kNoClip{-kHuge, -kHuge, kHuge, kHuge};

// A disabled canvas does not count: its objects then belong to the nearest enabled canvas above.
bool HasOwnCanvas(const SceneObject& o) {
    const Canvas* c = o.GetComponent<Canvas>();
    return c != nullptr && c->IsEnabled();
}

Mat4 LocalMatrix(const Transform& t) {
    Mat4 m = glm::translate(Mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation());
    return glm::scale(m, t.LocalScale());
}

}  // namespace

Canvas::Canvas() = default;

Canvas::~Canvas() {
    // A world torn down without disabling its objects must not leave the canvas registered.
    UiSystem::Instance().RemoveCanvas(*this);
    ReleaseGl();
}

void Canvas::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v("m_RenderMode", m_RenderMode);
    v("m_SortOrder", m_SortOrder);
    v("m_PixelsPerUnit", m_PixelsPerUnit);
}

void Canvas::SetRenderMode(CanvasRenderMode mode) {
    m_RenderMode = mode;
    m_LayoutDirty = m_BatchDirty = true;
    // Scales for a root screen canvas are positive, so -1 matches none of them and makes
    // FitRootToScreen do its full work next time.
    m_AppliedScale = -1.0f;
}

void Canvas::SetSortOrder(int order) {
    m_SortOrder = order;
    UiSystem::Instance().MarkStructureDirty();
}

// Pixels per canvas unit. A nested screen canvas takes the factor of the nearest enabled canvas
// above it, so a CanvasScaler on the nested one has no effect; the recursion ends at a world-space
// or root canvas.
float Canvas::ScaleFactor() const {
    if (m_RenderMode == CanvasRenderMode::WorldSpace)
        return m_PixelsPerUnit;
    if (!IsRootCanvas()) {
        for (SceneObject* o = GetSceneObject().Parent(); o != nullptr; o = o->Parent())
            if (const Canvas* c = o->GetComponent<Canvas>(); c != nullptr && c->IsEnabled())
                return c->ScaleFactor();
    }
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    return scaler != nullptr ? scaler->ScaleFor(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()))
                             : 1.0f;
}

bool Canvas::IsRootCanvas() const {
    for (SceneObject* o = GetSceneObject().Parent(); o != nullptr; o = o->Parent())
        if (HasOwnCanvas(*o))
            return false;
    return true;
}

void Canvas::OnEnable() {
    UiSystem::Instance().AddCanvas(*this);
    // The tree may have changed in any way while the canvas was off, so nothing gathered earlier
    // is kept.
    m_StructureDirty = m_LayoutDirty = m_GraphicsDirty = m_BatchDirty = true;
    m_AppliedScale = -1.0f;
}

void Canvas::OnDisable() {
    UiSystem::Instance().RemoveCanvas(*this);
}

// m_Clips lists just the graphics that were batched under a mask; a graphic that is unmasked,
// empty or fully transparent gets the unlimited rect.
Vec4 Canvas::ClipOf(const Graphic& graphic) const {
    for (const auto& [g, clip] : m_Clips)
        if (g == &graphic)
            return clip;
    return kNoClip;
}

// ---------------------------------------------------------------------------------------------
// [Structure]

void Canvas::RebuildStructure() {
    UiSystem::BumpStructureGeneration();  // a reparenting found here moves graphics between canvases
    m_Snapshots.clear();
    m_Graphics.clear();
    m_Controllers.clear();
    m_Elements.clear();
    m_Nodes.clear();
    auto walk = [this](SceneObject& o, int parent, bool parentGroups, auto& self) -> void {
        if (!o.ActiveInHierarchy())
            return;
        const int index = static_cast<int>(m_Nodes.size());
        m_Nodes.push_back({&o, parent, nullptr, false, static_cast<std::uint32_t>(m_Graphics.size()), 0});
        if (auto* rect = o.GetComponent<RectTransform>(); rect != nullptr && rect->IsEnabled()) {
            const Transform& t = o.GetTransform();
            m_Snapshots.push_back({rect, o.Parent(), t.LocalPosition(), t.LocalRotation(), t.LocalScale()});
        }
        const std::size_t firstController = m_Controllers.size();
        bool groups = false;  // this object lays out its children
        bool fits = false;    // this object sizes itself
        for (std::size_t i = 0; i < o.ComponentCount(); ++i) {
            Component& c = o.GetComponentAt(i);
            if (!c.IsEnabled())
                continue;
            if (auto* g = ComponentCast<Graphic>(&c))
                m_Graphics.push_back(g);
            if (auto* lc = ComponentCast<ILayoutController>(&c)) {
                m_Controllers.push_back(lc);
                (lc->ControlsSelf() ? fits : groups) = true;
            }
            if (auto* group = ComponentCast<CanvasGroup>(&c); group != nullptr && m_Nodes[static_cast<std::size_t>(index)].group == nullptr)
                m_Nodes[static_cast<std::size_t>(index)].group = group;
            if (ComponentCast<RectMask>(&c) != nullptr)
                m_Nodes[static_cast<std::size_t>(index)].mask = true;
        }
        m_Nodes[static_cast<std::size_t>(index)].graphicCount =
            static_cast<std::uint32_t>(m_Graphics.size()) - m_Nodes[static_cast<std::size_t>(index)].firstGraphic;
        std::stable_partition(m_Controllers.begin() + static_cast<std::ptrdiff_t>(firstController), m_Controllers.end(),
                              [](const ILayoutController* lc) { return lc->ControlsSelf(); });
        // Only sizes someone reads are worked out: a text in a plain rect never measures itself.
        if (parentGroups || fits || groups)
            for (ILayoutElement* e : o.GetComponents<ILayoutElement>())
                if (auto* c = dynamic_cast<Component*>(e); c == nullptr || c->IsEnabled())
                    m_Elements.push_back(e);
        for (std::size_t i = 0; i < o.ChildCount(); ++i) {
            SceneObject& child = o.Child(i);
            if (HasOwnCanvas(child))
                continue;  // a nested canvas batches its own tree
            self(child, index, groups, self);
        }
    };
    walk(GetSceneObject(), -1, false, walk);
    m_StructureDirty = false;
    m_LayoutDirty = m_GraphicsDirty = m_BatchDirty = true;
}

// ---------------------------------------------------------------------------------------------
// [Screen]

void Canvas::FitRootToScreen() {
    // World-space canvases keep the rect and transform they were given, and nested ones are placed
    // by the canvas above.
    if (m_RenderMode != CanvasRenderMode::ScreenSpace || !IsRootCanvas())
        return;
    const int w = Screen::Width();
    const int h = Screen::Height();
    const float scale = ScaleFactor();
    // The exact comparison of floats works because an unchanged screen and scaler compute the same
    // factor again.
    if (w == m_ScreenWidth && h == m_ScreenHeight && scale == m_AppliedScale)
        return;
    m_ScreenWidth = w;
    m_ScreenHeight = h;
    m_AppliedScale = scale;
    auto* rect = GetComponent<RectTransform>();
    if (rect == nullptr)
        rect = GetSceneObject().AddComponent<RectTransform>();
    // The rect is sized in canvas units and the local scale turns it back into pixels. A 1920x1080
    // screen at scale 1.5 gives 1280x720 units; with pivot (0.5, 0.5) the object sits at (960,
    // 540), which puts the lower left corner at the screen's origin.
    rect->SetSizeDelta(Vec2(static_cast<float>(w), static_cast<float>(h)) / scale);
    Transform& t = GetTransform();
    const Vec2 pivot = rect->Pivot();
    t.SetRotation(math::Identity());
    t.SetPosition(Vec3(pivot.x * static_cast<float>(w), pivot.y * static_cast<float>(h), 0.0f));
    t.SetLocalScale(Vec3(scale, scale, 1.0f));
    RectTransform::BumpLayoutEpoch();
    m_LayoutDirty = m_BatchDirty = true;
}

// ---------------------------------------------------------------------------------------------
// [Layout]

bool Canvas::TransformsMoved() {
    bool moved = false;
    for (Snapshot& s : m_Snapshots) {
        SceneObject& o = s.rect->GetSceneObject();
        const Transform& t = o.GetTransform();
        // The lists themselves are out of date, so comparing further snapshots would be wasted;
        // UpdateCanvas sees the flag and rebuilds.
        if (o.Parent() != s.parent || !o.ActiveInHierarchy()) {
            m_StructureDirty = true;
            return true;
        }
        // The snapshot is updated as soon as a difference is found, and the loop goes on through
        // the rest, so one change is reported once and several objects moved together cost one
        // layout.
        if (t.LocalPosition() != s.position || t.LocalRotation() != s.rotation || t.LocalScale() != s.scale) {
            s.position = t.LocalPosition();
            s.rotation = t.LocalRotation();
            s.scale = t.LocalScale();
            moved = true;
        }
    }
    return moved;
}

// Does all widths before any height, so that a height may depend on the final width, as that of
// wrapped text does. Within each axis the elements measure children first, then the controllers
// set sizes parents first, so a child's controller divides a width its parent has already settled.
void Canvas::RunLayout() {
    ++m_Stats.layouts;
    RectTransform::BumpLayoutEpoch();
    // Controllers set rects on purpose now: no canvas lookups for each of those changes.
    const RectTransform::LayoutPassScope pass;
    if (!m_Controllers.empty()) {
        // The elements' inputs, children first: reverse pre-order.
        const std::vector<ILayoutElement*>& elements = m_Elements;
        for (auto it = elements.rbegin(); it != elements.rend(); ++it)
            (*it)->CalculateLayoutInputHorizontal();
        for (ILayoutController* c : m_Controllers)
            c->SetLayoutHorizontal();
        for (auto it = elements.rbegin(); it != elements.rend(); ++it)
            (*it)->CalculateLayoutInputVertical();
        for (ILayoutController* c : m_Controllers)
            c->SetLayoutVertical();
    }
    for (const Snapshot& s : m_Snapshots)
        s.rect->ApplyToTransform();
    // Records what the layout itself wrote. Without this TransformsMoved would take those writes
    // for outside changes and lay the canvas out again on the next update.
    for (Snapshot& s : m_Snapshots) {
        const Transform& t = s.rect->GetSceneObject().GetTransform();
        s.position = t.LocalPosition();
        s.rotation = t.LocalRotation();
        s.scale = t.LocalScale();
    }
    // What the controllers set during the pass is done; only later changes dirty it again.
    m_LayoutDirty = false;
    m_GraphicsDirty = m_BatchDirty = true;
}

// Runs the stages in order of dependence: structure, screen fit, layout, vertices, batches. Each
// stage raises the flags of those it affects, so a later stage picks the change up in the same
// call. When nothing has changed, the work is limited to comparing the screen values and the
// snapshots.
void Canvas::UpdateCanvas() {
    if (m_StructureDirty)
        RebuildStructure();
    FitRootToScreen();
    if (TransformsMoved()) {
        // Set when TransformsMoved met a reparented or inactive object. The lists are remade now,
        // so that layout does not run over objects that have left the tree.
        if (m_StructureDirty)
            RebuildStructure();
        m_LayoutDirty = m_BatchDirty = true;
    }
    if (m_LayoutDirty)
        RunLayout();
    if (m_GraphicsDirty) {
        for (Graphic* g : m_Graphics) {
            const RectTransform* rect = g->GetRectTransform();
            const Rect r = rect != nullptr ? rect->GetRect() : Rect{};
            // Vertices are relative to the graphic's own object, so moving it needs new batches
            // but no refill. A changed size, or a changed offset of the rect's corner from the
            // pivot, does need one.
            if (g->m_VerticesDirty || RectSize(r) != g->m_MeshSize || Vec2(r.x, r.y) != g->m_MeshPivot) {
                g->Mesh();
                ++m_Stats.refilled;
                m_BatchDirty = true;
            }
        }
        m_GraphicsDirty = false;
    }
    if (m_BatchDirty)
        RebuildBatches();
}

// ---------------------------------------------------------------------------------------------
// [Batching]

namespace {

// Graphics that go out in one draw call. The parts point at vertices owned by the graphics, so
// they hold good just while RebuildBatches runs.
struct Batch {
    const Texture* texture = nullptr;
    Material* material = nullptr;
    std::vector<const std::vector<CanvasVertex>*> parts;  // each graphic's batched vertices
    std::size_t vertexCount = 0;
    std::vector<Vec4> bounds;  // of each graphic in it (min x, min y, max x, max y)
    // The union of the bounds. It starts inside out, so the first graphic added sets it exactly.
    Vec4 all{kHuge, kHuge, -kHuge, -kHuge};
};

bool Overlap(const Vec4& a, const Vec4& b) {
    return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w;
}

Vec4 ClipIntersect(const Vec4& a, const Vec4& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}

}  // namespace

void Canvas::RebuildBatches() {
    ++m_Stats.batches;
    // Slots stay allocated between rebuilds and are shared by the canvases updated on this thread,
    // so the vectors keep their memory. Just the first `used` slots belong to the present rebuild.
    static thread_local std::vector<Batch> batches;
    for (Batch& b : batches) {
        b.parts.clear();
        b.vertexCount = 0;
        b.bounds.clear();
    }
    std::size_t used = 0;
    m_Clips.clear();

    // Per node: its matrix into canvas units, its alpha and clip, from its parent's.
    static thread_local std::vector<Mat4> matrices;
    static thread_local std::vector<float> alphas;
    static thread_local std::vector<Vec4> clips;
    matrices.resize(m_Nodes.size());
    alphas.resize(m_Nodes.size());
    clips.resize(m_Nodes.size());

    // A node's parent has a lower index, so one forward pass is enough to hand matrices, alphas
    // and clips down the tree.
    for (std::size_t n = 0; n < m_Nodes.size(); ++n) {
        const Node& node = m_Nodes[n];
        if (node.parent < 0) {
            matrices[n] = Mat4(1.0f);  // canvas units: the canvas's own object is the origin
            alphas[n] = 1.0f;
            clips[n] = kNoClip;
        } else {
            const auto p = static_cast<std::size_t>(node.parent);
            matrices[n] = matrices[p] * LocalMatrix(node.object->GetTransform());
            alphas[n] = alphas[p];
            clips[n] = clips[p];
        }
        // Alphas multiply down the tree: a group of 0.5 inside another of 0.5 gives 0.25. With
        // IgnoreParentGroups the inner one stays at 0.5.
        if (node.group != nullptr)
            alphas[n] = node.group->IgnoreParentGroups() ? node.group->Alpha() : alphas[n] * node.group->Alpha();
        // The mask cuts this node's own graphics as well as its descendants, and nested masks
        // intersect: 50..150 inside 0..100 leaves 50..100. The min and max put the corners back in
        // order when a negative scale swaps them.
        if (node.mask)
            if (auto* rect = node.object->GetComponent<RectTransform>()) {
                const Rect r = rect->GetRect();
                const Vec4 a = matrices[n] * Vec4(r.x, r.y, 0.0f, 1.0f);
                const Vec4 b = matrices[n] * Vec4(r.x + r.width, r.y + r.height, 0.0f, 1.0f);
                clips[n] = ClipIntersect(clips[n], Vec4(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                                        std::max(a.y, b.y)));
            }
        for (std::uint32_t gi = 0; gi < node.graphicCount; ++gi) {
            Graphic& g = *m_Graphics[node.firstGraphic + gi];
            const UIVertexList& mesh = g.Mesh();
            if (mesh.Empty())
                continue;
            const Vec4 tint = g.CanvasTint() * Vec4(1.0f, 1.0f, 1.0f, alphas[n]);
            // A fully transparent graphic takes no place in a batch, so it cannot keep the
            // graphics around it apart.
            if (tint.a <= 0.0f)
                continue;
            const Mat4& m = matrices[n];
            const Vec4& clip = clips[n];
            Graphic::Batched& cached = g.m_Batched;
            // These four values decide the finished vertices. Texture and material are not among
            // them, as they affect just the choice of batch below.
            if (cached.meshVersion != g.m_MeshVersion || cached.matrix != m || cached.tint != tint || cached.clip != clip) {
                // Transform once; later rebuilds that change nothing here only copy.
                cached.vertices.clear();
                cached.vertices.reserve(mesh.Size());
                Vec4 bounds{kHuge, kHuge, -kHuge, -kHuge};
                // A white tint leaves colours unchanged, which saves converting each one to floats
                // and back.
                const bool plain = tint == Vec4(1.0f);
                // The matrix is made of moves, rotations and scales, so w stays 1 and each vertex
                // can be built from the columns without a full 4x4 product.
                const Vec3 cx(m[0]), cy(m[1]), cz(m[2]), ct(m[3]);
                for (const UIVertex& v : mesh.Vertices()) {
                    const Vec3 p = cx * v.position.x + cy * v.position.y + cz * v.position.z + ct;
                    bounds.x = std::min(bounds.x, p.x);
                    bounds.y = std::min(bounds.y, p.y);
                    bounds.z = std::max(bounds.z, p.x);
                    bounds.w = std::max(bounds.w, p.y);
                    const Rgba32 c = plain ? v.color : Rgba32::FromVec4(v.color.ToVec4() * tint);
                    cached.vertices.push_back({p, c, v.uv, clip});
                }
                // Parts cut away by the mask are not visible, so they should not count as
                // overlapping anything.
                cached.bounds = ClipIntersect(bounds, clip);
                cached.matrix = m;
                cached.tint = tint;
                cached.clip = clip;
                cached.meshVersion = g.m_MeshVersion;
            }
            const Vec4& bounds = cached.bounds;
            const Texture* tex = g.MainTexture();
            Material* mat = g.GetMaterial().get();
            // The last batch with this texture and material, unless something drawn after it
            // overlaps this graphic (which must then stay above that).
            std::size_t target = used;
            // Searches from the newest batch down. Say batch 0 uses texture T, batch 1 uses U, and
            // the next graphic uses T: it joins batch 0 if it overlaps nothing in batch 1. If it
            // does overlap, joining would draw it underneath, so the search stops, target stays at
            // `used`, and a new batch is opened.
            for (std::size_t i = used; i-- > 0;) {
                Batch& b = batches[i];
                if (b.texture == tex && b.material == mat) {
                    target = i;
                    break;
                }
                // Missing the union means missing every graphic in the batch, so the list need not
                // be searched.
                if (!Overlap(b.all, bounds))
                    continue;
                bool hit = false;
                for (const Vec4& other : b.bounds)
                    if (Overlap(other, bounds)) {
                        hit = true;
                        break;
                    }
                if (hit)
                    break;
            }
            if (target == used) {
                if (used == batches.size())
                    batches.emplace_back();
                // A reused slot still holds the texture, material and union of an earlier rebuild;
                // its lists were cleared at the top.
                batches[used].texture = tex;
                batches[used].material = mat;
                batches[used].all = Vec4(kHuge, kHuge, -kHuge, -kHuge);
                ++used;
            }
            Batch& b = batches[target];
            b.parts.push_back(&cached.vertices);
            b.vertexCount += cached.vertices.size();
            b.bounds.push_back(bounds);
            b.all = Vec4(std::min(b.all.x, bounds.x), std::min(b.all.y, bounds.y), std::max(b.all.z, bounds.z),
                         std::max(b.all.w, bounds.w));
            if (clip != kNoClip)
                m_Clips.emplace_back(&g, clip);
        }
    }

    m_Vertices.clear();
    m_DrawCalls.clear();
    std::size_t total = 0;
    for (std::size_t i = 0; i < used; ++i)
        total += batches[i].vertexCount;
    m_Vertices.reserve(total);
    // Batches lie one after the other, so the indices are the same quad pattern throughout: it
    // only grows.
    const std::size_t quads = total / 4;
    // Meshes come as quads of four vertices, each drawn as two triangles. Quad 1 gets 4, 5, 6 and
    // 6, 7, 4. Starting at the number of quads already present appends just the missing ones, and
    // a smaller canvas leaves the surplus unused.
    for (std::size_t q = m_Indices.size() / 6; q < quads; ++q) {
        const auto v = static_cast<std::uint32_t>(q * 4);
        m_Indices.insert(m_Indices.end(), {v, v + 1, v + 2, v + 2, v + 3, v});
    }
    for (std::size_t i = 0; i < used; ++i) {
        Batch& b = batches[i];
        // Four vertices stand for six indices, so with 8 vertices already placed this batch starts
        // at index 12. It must be read before the batch's own vertices are appended.
        const auto first = static_cast<std::uint32_t>(m_Vertices.size() / 4 * 6);
        for (const std::vector<CanvasVertex>* part : b.parts)
            m_Vertices.insert(m_Vertices.end(), part->begin(), part->end());
        m_DrawCalls.push_back({b.texture, b.material, first, static_cast<std::uint32_t>(b.vertexCount / 4 * 6)});
    }
    m_BatchDirty = false;
    m_UploadPending = true;
}

// ---------------------------------------------------------------------------------------------
// CanvasScaler

void CanvasScaler::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v("m_UiScaleMode", m_UiScaleMode);
    v("m_ReferenceResolution", m_ReferenceResolution);
    v("m_MatchWidthOrHeight", m_MatchWidthOrHeight);
    v("m_ScaleFactor", m_ScaleFactor);
}

float CanvasScaler::ScaleFor(float screenWidth, float screenHeight) const {
    // FitRootToScreen divides by this factor, so zero and negative values are replaced by 1.
    if (m_UiScaleMode == ScaleMode::ConstantPixelSize)
        return m_ScaleFactor > 0.0f ? m_ScaleFactor : 1.0f;
    if (m_ReferenceResolution.x <= 0.0f || m_ReferenceResolution.y <= 0.0f || screenWidth <= 0.0f ||
        screenHeight <= 0.0f)
        return 1.0f;
    // Mixes the two ratios as logarithms, so that doubling and halving weigh the same. At twice
    // the reference width and half its height, a match of 0.5 gives 1, where a plain average would
    // give 1.25. At twice the width and equal height, match 0 gives 2, match 1 gives 1, and 0.5
    // gives about 1.41.
    const float match = std::clamp(m_MatchWidthOrHeight, 0.0f, 1.0f);
    const float logW = std::log2(screenWidth / m_ReferenceResolution.x);
    const float logH = std::log2(screenHeight / m_ReferenceResolution.y);
    return std::exp2(logW + (logH - logW) * match);
}

// Works on a Canvas on the same object and does nothing without one. The new factor itself is
// noticed by FitRootToScreen, which compares it with the one last applied.
void CanvasScaler::Changed() {
    if (auto* canvas = GetComponent<Canvas>())
        canvas->SetLayoutDirty();
}
void CanvasScaler::SetReferenceResolution(Vec2 r) {
    m_ReferenceResolution = r;
    Changed();
}
void CanvasScaler::SetMatchWidthOrHeight(float match) {
    m_MatchWidthOrHeight = match;
    Changed();
}
void CanvasScaler::SetMode(ScaleMode mode) {
    m_UiScaleMode = mode;
    Changed();
}
void CanvasScaler::SetConstantScaleFactor(float factor) {
    m_ScaleFactor = factor;
    Changed();
}

}  // namespace engine

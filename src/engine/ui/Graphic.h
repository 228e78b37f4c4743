#pragma once
// Base of everything a canvas draws (Image, Text, anything later): a colour, whether pointers
// can hit it, an optional material, and one step that fills a vertex list.
//
// Vertices: quads of 4 vertices each, in order lower-left, upper-left, upper-right, lower-right
// (any winding works; the batcher makes two triangles 0-1-2 and 2-3-0 of every four). A single
// triangle is a quad whose last vertex repeats its third. Positions are in the RectTransform's
// local units (the rect from RectTransform::GetRect, pivot at the origin); the batcher moves
// them into the canvas. Colours are final per vertex except for the canvas groups' alpha and a
// running CrossFadeColor, which the batcher multiplies in, so fades never refill a mesh.
//
// Dirty flags: SetVerticesDirty() when what the mesh looks like changed (colour, sprite, text);
// SetLayoutDirty() when the size it asks of layout groups changed. Nothing is refilled in a frame
// where neither was called and the rect kept its size.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

#include <cstdint>

#include <memory>
#include <vector>

namespace engine {

class Canvas;
class Material;
class Texture;

struct UIVertex {
    Vec3 position{0.0f};
    Rgba32 color{255, 255, 255, 255};
    Vec2 uv{0.0f};
};

/// A vertex of a canvas's buffer: canvas units, and the clip rect it is masked by (canvas units;
/// an infinite rect when unmasked).
struct CanvasVertex {
    Vec3 position{0.0f};
    Rgba32 color{255, 255, 255, 255};
    Vec2 uv{0.0f};
    Vec4 clip{0.0f};
};

/// The vertices one graphic fills: quads of four (see the top of this file).
class UIVertexList {
public:
    void Clear() { m_Vertices.clear(); }
    std::size_t Size() const { return m_Vertices.size(); }
    std::size_t QuadCount() const { return m_Vertices.size() / 4; }
    bool Empty() const { return m_Vertices.empty(); }
    void Reserve(std::size_t vertices) { m_Vertices.reserve(vertices); }

    void AddQuad(const UIVertex& lowerLeft, const UIVertex& upperLeft, const UIVertex& upperRight,
                 const UIVertex& lowerRight) {
        m_Vertices.push_back(lowerLeft);
        m_Vertices.push_back(upperLeft);
        m_Vertices.push_back(upperRight);
        m_Vertices.push_back(lowerRight);
    }
    /// An axis-aligned rectangle with the uv rectangle (uvMin at its lower-left).
    void AddRect(const Rect& r, Rgba32 color, Vec2 uvMin = Vec2(0.0f), Vec2 uvMax = Vec2(1.0f)) {
        AddQuad({{r.x, r.y, 0.0f}, color, uvMin}, {{r.x, r.y + r.height, 0.0f}, color, {uvMin.x, uvMax.y}},
                {{r.x + r.width, r.y + r.height, 0.0f}, color, uvMax}, {{r.x + r.width, r.y, 0.0f}, color, {uvMax.x, uvMin.y}});
    }
    void AddTriangle(const UIVertex& a, const UIVertex& b, const UIVertex& c) { AddQuad(a, b, c, c); }

    std::vector<UIVertex>& Vertices() { return m_Vertices; }
    const std::vector<UIVertex>& Vertices() const { return m_Vertices; }

private:
    std::vector<UIVertex> m_Vertices;
};

class Graphic : public Component {
public:
    ~Graphic() override;

    Rgba32 Color() const { return m_Color; }
    void SetColor(Rgba32 color);
    /// Pointers can hit it (the event system's raycast skips it otherwise).
    bool RaycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool target) { m_RaycastTarget = target; }
    /// nullptr: the canvas's own UI material (texture times vertex colour).
    const std::shared_ptr<Material>& GetMaterial() const { return m_Material; }
    void SetMaterial(std::shared_ptr<Material> material);

    /// The mesh must be filled again before the next draw.
    void SetVerticesDirty();
    /// The size this graphic asks of layout groups changed (also refills the mesh).
    void SetLayoutDirty();
    bool IsVerticesDirty() const { return m_VerticesDirty; }

    /// The texture its vertices' uvs point into; nullptr draws with plain white. Graphics with the
    /// same texture and material share a draw call.
    virtual const Texture* MainTexture() const { return nullptr; }

    RectTransform* GetRectTransform() const;
    /// The nearest canvas at or above this graphic (nullptr outside a canvas).
    Canvas* GetCanvas() const;
    /// Drawable pixels per local unit of the canvas (the scaler's factor; 2 on a 2× screen at the
    /// reference size). Text renders its glyphs at this many pixels a unit to stay pixel-exact.
    float CanvasScale() const;

    /// Fades a tint multiplied over the colour to `target` in `duration` seconds (0: at once), on
    /// the scaled or the unscaled clock; without `useAlpha` only r, g, b fade.
    void CrossFadeColor(Rgba32 target, float duration, bool ignoreTimeScale, bool useAlpha);
    /// The tint the fade has reached (white when none ran).
    Vec4 CanvasTint() const { return m_Tint; }
    bool IsFading() const { return m_Fade.active; }
    /// Advances a running fade; the UI system calls it once per frame.
    void UpdateFade(float scaledDelta, float unscaledDelta);

    /// Fills the mesh now if it is dirty; returns the vertices (local units).
    const UIVertexList& Mesh();
    /// Whether a point in local units hits this graphic (default: inside the rect).
    virtual bool HitTest(Vec2 localPoint) const;

    void VisitFields(FieldVisitor& v) override;

protected:
    /// Fills `vertices` (cleared before the call). Default: the rect in the graphic's colour.
    virtual void OnPopulateMesh(UIVertexList& vertices);

    void OnEnable() override;
    void OnDisable() override;

    Rgba32 m_Color{255, 255, 255, 255};
    bool m_RaycastTarget = true;
    std::shared_ptr<Material> m_Material;

private:
    friend class Canvas;

    UIVertexList m_Mesh;
    bool m_VerticesDirty = true;
    // Lookups every dirty flag and every fill would repeat otherwise.
    mutable Ref<RectTransform> m_RectCache;
    mutable Ref<Canvas> m_CanvasCache;
    mutable std::uint64_t m_CanvasCacheGeneration = 0;
    Vec2 m_MeshSize{-1.0f};  // rect size the mesh was filled for
    Vec2 m_MeshPivot{-1.0f};
    Vec4 m_Tint{1.0f};
    // The mesh as last batched, in canvas units, and what it was batched with: a rebuild that
    // finds them unchanged copies it instead of transforming every vertex again.
    struct Batched {
        std::vector<CanvasVertex> vertices;
        Mat4 matrix{0.0f};
        Vec4 tint{-1.0f};
        Vec4 clip{0.0f};
        Vec4 bounds{0.0f};
        std::uint64_t meshVersion = 0;
    } m_Batched;
    std::uint64_t m_MeshVersion = 1;
    struct Fade {
        bool active = false;
        bool unscaled = false;
        Vec4 from{1.0f};
        Vec4 to{1.0f};
        float duration = 0.0f;
        float elapsed = 0.0f;
    } m_Fade;
};

}  // namespace engine

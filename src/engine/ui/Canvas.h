#pragma once
// The root of a UI tree, and what draws it.
//
// Screen space: drawn over the 3D scene, canvases by sort order (then in the order they became
// active), each tree in hierarchy order. The canvas's own rect is the screen in reference units
// (the screen's drawable pixels divided by the scaler's factor), and its Transform maps those
// units onto pixels, so world space under a screen canvas is the screen's drawable pixels (origin
// bottom-left, y up) and a touch's position is already a point of that space.
// World space: the canvas's rect and Transform are the scene's; it is drawn with the main camera
// after the 3D scene (captions above gates and items).
//
// One frame (after the late updates, see UiSystem):
//   [Layout]   rects whose values, children or content changed: layout groups and fitters
//              (sizes bottom-up, then positions top-down; horizontal, then vertical), then every
//              rect's position is written into its Transform
//   [Graphics] dirty graphics refill their vertices (no GL)
//   [Batching] one vertex buffer a canvas: graphics in hierarchy order, a new draw call only where
//              the texture or material changes; a graphic that overlaps nothing drawn since the
//              last call with its texture joins that call, so a HUD takes a handful of calls
// A canvas with nothing dirty does none of these and reuses last frame's calls and buffer.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Gl.h"
#include "engine/ui/Graphic.h"  // CanvasVertex
#include "engine/ui/RectTransform.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class CanvasGroup;
class Graphic;
class ILayoutController;
class ILayoutElement;
class Material;
class Texture;

enum class CanvasRenderMode { ScreenSpace, WorldSpace };

template <>
struct EnumNames<CanvasRenderMode> {
    static constexpr std::array<EnumEntry<CanvasRenderMode>, 2> Entries{{
        {CanvasRenderMode::ScreenSpace, "ScreenSpace"},
        {CanvasRenderMode::WorldSpace, "WorldSpace"},
    }};
};

struct CanvasDrawCall {
    const Texture* texture = nullptr;  // nullptr: white
    Material* material = nullptr;      // nullptr: the UI material
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

/// What the last update did, for tests and benchmarks.
struct CanvasStats {
    int layouts = 0;         // layout passes run
    int refilled = 0;        // graphics whose mesh was filled again
    int batches = 0;         // batch rebuilds
    int uploads = 0;         // vertex buffer uploads (drawing)
};

class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;

    CanvasRenderMode RenderMode() const { return m_RenderMode; }
    void SetRenderMode(CanvasRenderMode mode);
    int SortOrder() const { return m_SortOrder; }
    void SetSortOrder(int order);

    /// Drawable pixels per canvas unit: the scaler's factor for a screen canvas (1 without a
    /// scaler); a world canvas's m_PixelsPerUnit, which text uses to rasterise its glyphs.
    float ScaleFactor() const;
    /// No canvas above it: it owns its own rect (the screen's, for a screen canvas).
    bool IsRootCanvas() const;

    void SetLayoutDirty() { m_LayoutDirty = true; }
    void SetGraphicsDirty() { m_GraphicsDirty = true; }
    void SetBatchDirty() { m_BatchDirty = true; }
    /// Objects joined or left the tree: the lists of graphics and layout controllers are remade.
    void SetStructureDirty() { m_StructureDirty = true; }

    /// Remakes the lists now if the tree changed (objects destroyed at the end of a frame must
    /// not be hit by the next frame's pointers before the canvas updates).
    void EnsureStructure() {
        if (m_StructureDirty)
            RebuildStructure();
    }
    /// Layout, graphics and batching for this frame, each only when something asked for it.
    void UpdateCanvas();
    /// Draws the batches (needs a live context). `viewProj` maps world space to clip space.
    void Draw(const Mat4& viewProj);

    const std::vector<CanvasDrawCall>& DrawCalls() const { return m_DrawCalls; }
    const std::vector<CanvasVertex>& Vertices() const { return m_Vertices; }
    /// Graphics in draw order (hierarchy order), active and enabled only.
    const std::vector<Graphic*>& Graphics() const { return m_Graphics; }
    const CanvasStats& Stats() const { return m_Stats; }
    void ResetStats() { m_Stats = {}; }
    /// The clip rect of a graphic in canvas units (infinite when unmasked), from the last batch.
    Vec4 ClipOf(const Graphic& graphic) const;

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void RebuildStructure();
    void FitRootToScreen();
    bool TransformsMoved();
    void RunLayout();
    void RebuildBatches();
    void ReleaseGl();

    CanvasRenderMode m_RenderMode = CanvasRenderMode::ScreenSpace;
    int m_SortOrder = 0;
    float m_PixelsPerUnit = 1.0f;

    bool m_StructureDirty = true;
    bool m_LayoutDirty = true;
    bool m_GraphicsDirty = true;
    bool m_BatchDirty = true;
    bool m_UploadPending = true;

    struct Snapshot {
        RectTransform* rect;
        SceneObject* parent;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    std::vector<Snapshot> m_Snapshots;  // every rect in the tree, pre-order
    std::vector<Graphic*> m_Graphics;
    std::vector<ILayoutController*> m_Controllers;  // pre-order
    /// Elements whose sizes someone reads: children of a group, objects with a fitter, groups.
    std::vector<ILayoutElement*> m_Elements;        // pre-order
    /// The tree flattened for batching, pre-order: no casts or lookups per rebuild.
    struct Node {
        SceneObject* object;
        int parent;  // index, -1 for the canvas
        CanvasGroup* group;
        bool mask;
        std::uint32_t firstGraphic;
        std::uint32_t graphicCount;
    };
    std::vector<Node> m_Nodes;
    std::vector<std::pair<const Graphic*, Vec4>> m_Clips;
    int m_ScreenWidth = -1;
    int m_ScreenHeight = -1;
    float m_AppliedScale = -1.0f;

    std::vector<CanvasVertex> m_Vertices;
    std::vector<std::uint32_t> m_Indices;
    std::vector<CanvasDrawCall> m_DrawCalls;
    CanvasStats m_Stats;

    GLuint m_Vao = 0;
    GLuint m_Vbo = 0;
    GLuint m_Ibo = 0;
    std::uint32_t m_GlGeneration = 0;
};

/// Maps the screen's drawable pixels to reference units on the canvas it sits on.
/// ScaleWithScreenSize: the factor is the screen's size over the reference resolution, matched
/// on width (0), on height (1) or between them (in log space, so halfway between 2× wide and 0.5×
/// high is 1×). ConstantPixelSize: m_ScaleFactor pixels a unit whatever the screen.
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode Mode() const { return m_UiScaleMode; }
    Vec2 ReferenceResolution() const { return m_ReferenceResolution; }
    float MatchWidthOrHeight() const { return m_MatchWidthOrHeight; }
    void SetReferenceResolution(Vec2 r);
    void SetMatchWidthOrHeight(float match);
    void SetMode(ScaleMode mode);
    void SetConstantScaleFactor(float factor);

    /// Pixels per reference unit for a screen of this many drawable pixels.
    float ScaleFor(float screenWidth, float screenHeight) const;

    void VisitFields(FieldVisitor& v) override;

private:
    void Changed();

    ScaleMode m_UiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 m_ReferenceResolution{720.0f, 1280.0f};
    float m_MatchWidthOrHeight = 0.0f;
    float m_ScaleFactor = 1.0f;
};

template <>
struct EnumNames<CanvasScaler::ScaleMode> {
    static constexpr std::array<EnumEntry<CanvasScaler::ScaleMode>, 2> Entries{{
        {CanvasScaler::ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
        {CanvasScaler::ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"},
    }};
};

}  // namespace engine

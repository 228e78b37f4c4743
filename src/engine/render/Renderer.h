#pragma once
// Renderers draw a mesh with a material where their object is. The material field names a shared
// material asset; GetMaterial() gives the renderer its own variant on first use (values set on it
// touch only this renderer; values it never set keep following the shared asset), while
// GetSharedMaterial() and changes to it reach every renderer that shares it.

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <cstddef>
#include <memory>

namespace engine {

class Texture;

/// What a renderer hands the render system for one frame.
struct DrawRequest {
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    /// Drawn instead of the material's _MainTex (sprites); nullptr keeps the material's.
    Texture* texture = nullptr;
    Mat4 model{1.0f};
    /// Multiplies the material colour per draw (sprite colours), without a material copy.
    Vec4 tint{1.0f};
    /// The renderer's see-through share (Renderer::Fade): below 1 the draw is alpha-blended with
    /// the transparent ones, whatever its material says.
    float fade = 1.0f;
    /// Transparent draws with equal distance go by this order, lowest first.
    int sortingOrder = 0;
};

class Renderer : public Component {
public:
    const std::shared_ptr<Material>& GetSharedMaterial() const { return m_Material; }
    /// Drops the renderer's own variant, if any, and shares `material`.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    /// The renderer's own variant of its material, made from the shared one on first call.
    Material& GetMaterial();
    bool HasOwnMaterial() const { return m_OwnMaterial; }
    /// The material drawn with (own variant or shared), or nullptr.
    Material* ActiveMaterial() const { return m_Material.get(); }

    /// How opaque the renderer draws, 0 to 1, on top of its material and tint: a camera fades
    /// what stands in its way without touching the (maybe shared, maybe recoloured) material.
    /// Runtime state, not a designer field.
    float Fade() const { return m_Fade; }
    void SetFade(float fade) { m_Fade = fade < 0.0f ? 0.0f : (fade > 1.0f ? 1.0f : fade); }

    int SortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }

    /// False when there is nothing to draw this frame.
    virtual bool GetDrawRequest(DrawRequest& out) = 0;
    /// World-space box around what is drawn, for culling.
    virtual Bounds WorldBounds() = 0;

    void VisitFields(FieldVisitor& v) override;

protected:
    /// A default material for renderers left without one (sprites); nullptr draws nothing.
    virtual std::shared_ptr<Material> DefaultMaterial() const { return nullptr; }
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    std::shared_ptr<Material> m_Material;
    bool m_OwnMaterial = false;
    int m_SortingOrder = 0;
    float m_Fade = 1.0f;

private:
    friend class RenderSystem;
    // Where the render system lists it while enabled, so going is not a search of the list.
    std::size_t m_ListIndex = static_cast<std::size_t>(-1);
};

class MeshFilter : public Component {
public:
    const std::shared_ptr<Mesh>& GetMesh() const { return m_Mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { m_Mesh = std::move(mesh); }
    void VisitFields(FieldVisitor& v) override;

private:
    std::shared_ptr<Mesh> m_Mesh;
};

/// Draws the mesh of the MeshFilter on the same object.
class MeshRenderer : public Renderer {
public:
    bool GetDrawRequest(DrawRequest& out) override;
    Bounds WorldBounds() override;
};

}  // namespace engine

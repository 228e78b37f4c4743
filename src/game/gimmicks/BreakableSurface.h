#pragma once
// One slab of a breakable wall. A slab from the template takes its size from its scale; a break
// cuts its outline along the Voronoi cells of random points and makes each cell a new slab (a
// piece) with its own extruded mesh, convex collider and free body, pushed forward and a little
// sideways. Pieces live for m_LifeTime seconds, and break again when the character runs into
// them, until they are too small.
//
// The slab's object carries its Rigidbody (gravity off, constraints frozen until it breaks), a
// MeshCollider (disabled until it breaks), a MeshFilter and a MeshRenderer.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace forcerun {

class BreakableSurface : public engine::Component {
public:
    /// Readies the outline (from the object's scale for a template slab, which then takes scale
    /// 1) and gives the extruded mesh to the mesh holder and the collider.
    void Init();
    /// Ages a piece; a piece whose life time is up is destroyed. Template slabs do nothing.
    void ManagedUpdate();
    /// Shatters the slab around `position` (in its local plane) with `power`: gravity comes on,
    /// and unless the slab is too small it is replaced by its pieces. Bad data or geometry that
    /// cannot be cut is logged once and leaves the slab whole.
    void Break(engine::Vec2 position, float power);

    /// A normally distributed number (Box-Muller) from two uniform draws of `uniform01`, which
    /// returns values in [0, 1]; the first draw is taken from (0, 1].
    static float NormalizedRandom(float mean, float stddev, const std::function<float()>& uniform01);
    /// The same on the engine's random sequence.
    static float NormalizedRandom(float mean, float stddev);
    /// The outline extruded by `thickness` along z, centred on z = 0: front cap, back cap and one
    /// quad per edge, each with its own flat normals; no texture coordinates. An outline of fewer
    /// than 3 points gives an empty mesh.
    static std::shared_ptr<engine::Mesh> MeshFromPolygon(std::span<const engine::Vec2> polygon,
                                                         float thickness);

    /// Signed area of the outline, cached once computed.
    float Area();
    const std::vector<engine::Vec2>& Polygon() const { return m_Polygon; }
    float Thickness() const { return m_Thickness; }
    float MinBreakArea() const { return m_MinBreakArea; }
    int DivideCount() const { return m_DivideCount; }
    float LifeTime() const { return m_LifeTime; }
    float CurrentLifeTime() const { return m_CurrentLifeTime; }
    bool IsBroken() const { return m_IsBroken; }
    /// Broken into pieces in this frame; the object goes at its end.
    bool IsShattered() const { return m_IsShattered; }
    /// Goes at the end of the frame, as a piece does when its life time runs out.
    void Retire();
    engine::Rigidbody* Body() const { return m_Rigidbody.Get(); }
    engine::MeshFilter* Filter() const { return m_Filter.Get(); }
    engine::MeshCollider* Collider() const { return m_MeshCollider.Get(); }

    void SetThickness(float thickness) { m_Thickness = thickness; }
    void SetDivideCount(int count) { m_DivideCount = count; }
    void SetMinBreakArea(float area) { m_MinBreakArea = area; }
    void SetLifeTime(float seconds) { m_LifeTime = seconds; }
    /// Replaces the outline (counter-clockwise); the area is computed again.
    void SetPolygon(std::vector<engine::Vec2> polygon);

    /// Told about each piece this slab creates.
    engine::Event<BreakableSurface&> OnCreatedSurface;
    /// Told when this slab's object is destroyed.
    engine::Event<BreakableSurface&> OnDestroySurface;
    /// Told, with the power, when the character runs into this piece; with a listener the
    /// listener breaks it (when its frame's share of breaks allows), else it breaks at once.
    engine::Event<BreakableSurface&, float> OnBreakRequested;

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_Thickness", m_Thickness);
        v("m_MinBreakArea", m_MinBreakArea);
        v("m_DivideCount", m_DivideCount);
        v("m_ForwardBrakeForcePowerRate", m_ForwardBrakeForcePowerRate);
        v("m_SideBrakeForcePowerRate", m_SideBrakeForcePowerRate);
        v("m_Rigidbody", m_Rigidbody);
        v("m_MeshCollider", m_MeshCollider);
        v("m_Filter", m_Filter);
        v("m_LifeTime", m_LifeTime);
    }

protected:
    /// A piece that the character runs into breaks again.
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnDestroy() override;

private:
    /// Why the slab cannot be broken as it is, or empty.
    const char* BadBreakInput(engine::Vec2 position, float power) const;
    /// Copies this slab as the piece of `cell`; nullptr when the copy could not be made.
    BreakableSurface* MakePiece(std::vector<engine::Vec2> cell, float power, float slabArea);

    float m_Thickness = 1.0f;
    float m_MinBreakArea = 0.01f;
    int m_DivideCount = 10;
    float m_ForwardBrakeForcePowerRate = 0.5f;
    float m_SideBrakeForcePowerRate = 0.5f;
    engine::Ref<engine::Rigidbody> m_Rigidbody;
    engine::Ref<engine::MeshCollider> m_MeshCollider;
    engine::Ref<engine::MeshFilter> m_Filter;
    float m_LifeTime = 2.0f;

    // Runtime state: a copy starts from these.
    std::vector<engine::Vec2> m_Polygon;
    float m_Area = -1.0f;
    bool m_IsBroken = false;
    float m_CurrentLifeTime = 0.0f;
    bool m_IsShattered = false;
};

}  // namespace forcerun

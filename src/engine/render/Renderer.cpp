/*
 * Supplies the mesh, material and matrix of an object to draw, plus the world box it is culled by.
 * A renderer is registered with the RenderSystem from enable to disable, and MeshRenderer looks up
 * the MeshFilter at each call, so a changed mesh takes effect at the next request.
 */
#include "engine/render/Renderer.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshFilter)
ENGINE_REGISTER_COMPONENT(MeshRenderer)

void Renderer::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v("m_Material", m_Material);
    v("m_SortingOrder", m_SortingOrder);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    m_Material = std::move(material);
    m_OwnMaterial = false;
}

Material& Renderer::GetMaterial() {
    // The flag tells a private variant from a shared material, so later calls return the same
    // variant until SetSharedMaterial clears it.
    if (!m_OwnMaterial) {
        auto base = m_Material ? m_Material : DefaultMaterial();
        m_Material = base ? Material::Variant(std::move(base)) : std::make_shared<Material>();
        m_OwnMaterial = true;
    }
    return *m_Material;
}

void Renderer::OnCreate() {
    if (!m_Material)
        m_Material = DefaultMaterial();
}

void Renderer::OnEnable() {
    RenderSystem::Instance().AddRenderer(*this);
}

void Renderer::OnDisable() {
    RenderSystem::Instance().RemoveRenderer(*this);
}

void MeshFilter::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v("m_Mesh", m_Mesh);
}

bool MeshRenderer::GetDrawRequest(DrawRequest& out) {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    if (filter == nullptr || !filter->GetMesh() || !m_Material)
        return false;
    // These are borrowed pointers: the filter and this renderer keep the ownership.
    out.mesh = filter->GetMesh().get();
    out.material = m_Material.get();
    out.texture = nullptr;
    out.model = GetTransform().LocalToWorldMatrix();
    out.tint = Vec4(1.0f);
    out.sortingOrder = m_SortingOrder;
    return true;
}

Bounds MeshRenderer::WorldBounds() {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    // Without a mesh the box shrinks to a point at the object's position.
    if (filter == nullptr || !filter->GetMesh())
        return Bounds{GetTransform().Position(), Vec3(0.0f)};
    return filter->GetMesh()->LocalBounds().Transformed(GetTransform().LocalToWorldMatrix());
}

}  // namespace engine

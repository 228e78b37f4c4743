/*
 * Draws sprites through one shared unit quad: SpriteMatrix puts the size, pivot and flips into the
 * model matrix, so a sprite needs no mesh of its own. Texture and pivot come from the Sprite;
 * colour, flips and sorting order come from the component. The same matrix serves GetDrawRequest
 * and WorldBounds, so the bounds follow what is drawn.
 */
#include "engine/render/Sprite.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shader.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

ENGINE_REGISTER_COMPONENT(SpriteRenderer)

namespace {
Mesh& UnitQuad() {
    static const std::shared_ptr<Mesh> quad = primitives::Quad(Vec2(1.0f));
    return *quad;
}
}  // namespace

Vec2 Sprite::Size() const {
    // The guard also keeps a zero pixels-per-unit from dividing.
    if (!m_Texture || m_PixelsPerUnit <= 0.0f)
        return Vec2(0.0f);
    return Vec2(static_cast<float>(m_Texture->Width()), static_cast<float>(m_Texture->Height())) /
           m_PixelsPerUnit;
}

void SpriteRenderer::VisitFields(FieldVisitor& v) {
    Renderer::VisitFields(v);
    v("m_Sprite", m_Sprite);
    v("m_Color", m_Color);
    v("m_FlipX", m_FlipX);
    v("m_FlipY", m_FlipY);
}

std::shared_ptr<Material> SpriteRenderer::DefaultMaterial() const {
    static std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>(Shader::Find("Sprite"));
        m->SetTransparent(true);
        // Flipping one axis gives a negative scale, which reverses the winding, so both faces have
        // to be drawn.
        m->SetDoubleSided(true);
        return m;
    }();
    return material;
}

Mat4 SpriteRenderer::SpriteMatrix() const {
    const Vec2 size = m_Sprite ? m_Sprite->Size() : Vec2(0.0f);
    const Vec2 pivot = m_Sprite ? m_Sprite->Pivot() : Vec2(0.5f);
    // The unit quad is centred; move it so the pivot sits at the origin, then size and flip it.
    const Vec3 scale(size.x * (m_FlipX ? -1.0f : 1.0f), size.y * (m_FlipY ? -1.0f : 1.0f), 1.0f);
    // The shift is applied first and the scale second, so a flip mirrors about the pivot. A
    // 200x100 texture at 100 pixels per unit with pivot (0, 0): the quad moves from -0.5..0.5 to
    // 0..1, then grows to 0..2 by 0..1.
    const Mat4 local = glm::scale(Mat4(1.0f), scale) *
                       glm::translate(Mat4(1.0f), Vec3(0.5f - pivot.x, 0.5f - pivot.y, 0.0f));
    return GetTransform().LocalToWorldMatrix() * local;
}

bool SpriteRenderer::GetDrawRequest(DrawRequest& out) {
    if (!m_Sprite || !m_Sprite->GetTexture() || !m_Material)
        return false;
    out.mesh = &UnitQuad();
    out.material = m_Material.get();
    out.texture = m_Sprite->GetTexture().get();
    out.model = SpriteMatrix();
    out.tint = m_Color.ToVec4();
    out.sortingOrder = m_SortingOrder;
    return true;
}

Bounds SpriteRenderer::WorldBounds() {
    return UnitQuad().LocalBounds().Transformed(SpriteMatrix());
}

}  // namespace engine

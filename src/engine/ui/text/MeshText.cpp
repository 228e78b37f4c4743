/*
 * Builds a mesh of textured quads from a string so that text can be drawn in the world. Setters
 * only mark the text dirty; the work happens in GetMesh, which rebuilds when something changed or
 * the font's atlas has a new version. Drawing, bounds and the text generator all go through
 * GetMesh first, so they see the current text. While enabled, the component also listens to its
 * font's atlas event through Bind.
 */
#include "engine/ui/text/MeshText.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Shader.h"
#include "engine/core/Utf16.h"

#include <algorithm>

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshText)

MeshText::MeshText() : m_Mesh(std::make_shared<Mesh>()) {
}

MeshText::~MeshText() {
    Bind(nullptr);
}

void MeshText::VisitFields(FieldVisitor& v) {
    Renderer::VisitFields(v);
    v("m_Text", m_Text);
    v("m_FontAsset", m_FontAsset);
    v("m_FontSize", m_FontSize);
    v("m_Color", m_Color);
    v("m_Alignment", m_Alignment);
    v("m_Size", m_Size);
    v("m_LineSpacing", m_LineSpacing);
    v("m_RichText", m_RichText);
    // The visitor may have written the fields directly, past the setters.
    m_Dirty = true;
}

// One material shared by the texts that use the default. It blends because glyph coverage sits in
// alpha, and is double-sided so text can be seen from behind.
std::shared_ptr<Material> MeshText::DefaultMaterial() const {
    static std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>(Shader::Find("Sprite"));
        m->SetTransparent(true);
        m->SetDoubleSided(true);
        return m;
    }();
    return material;
}

void MeshText::SetText(std::string_view utf8) {
    if (utf8 == m_Text)
        return;
    m_Text = utf8;
    m_Dirty = true;
}

void MeshText::SetFontAsset(std::shared_ptr<FontAsset> font) {
    if (font == m_FontAsset)
        return;
    const std::shared_ptr<FontAsset> old = std::move(m_FontAsset);  // alive until it is unbound
    m_FontAsset = std::move(font);
    // A disabled text is bound later, by OnEnable.
    if (IsActiveAndEnabled())
        Bind(m_FontAsset.get());
    m_Dirty = true;
}

void MeshText::SetFontSize(float size) {
    m_FontSize = std::max(size, 0.0f);
    m_Dirty = true;
}

void MeshText::SetColor(Rgba32 color) {
    m_Color = color;
    m_Dirty = true;
}

void MeshText::SetAlignment(TextAnchor alignment) {
    m_Alignment = alignment;
    m_Dirty = true;
}

void MeshText::SetSize(Vec2 size) {
    m_Size = glm::max(size, Vec2(0.0f));
    m_Dirty = true;
}

void MeshText::OnEnable() {
    Renderer::OnEnable();
    Bind(m_FontAsset.get());
}

void MeshText::OnDisable() {
    Bind(nullptr);
    Renderer::OnDisable();
}

void MeshText::OnDestroy() {
    Bind(nullptr);
}

// Keeps at most one subscription: the old font is left before the new one is joined, and binding
// the same font again does nothing. m_Bound does not own the font, so it must be unbound while the
// font is still alive.
void MeshText::Bind(Font* font) {
    if (font == m_Bound)
        return;
    if (m_Bound != nullptr)
        m_Bound->OnAtlasRebuilt.Remove(this, &MeshText::OnAtlasRebuilt);
    m_Bound = font;
    if (m_Bound != nullptr)
        m_Bound->OnAtlasRebuilt.Add(this, &MeshText::OnAtlasRebuilt);
}

void MeshText::Rebuild() {
    m_Dirty = false;
    std::vector<Vec3> positions;
    std::vector<Vec2> uvs;
    std::vector<Vec4> colors;
    std::vector<std::uint32_t> indices;
    if (m_FontAsset) {
        TextGenerationSettings s;
        s.font = m_FontAsset.get();
        s.fontSize = m_FontSize;
        s.color = m_Color;
        s.alignment = m_Alignment;
        // A width of 0 means no box to wrap in, so lines run on.
        s.horizontalOverflow = m_Size.x > 0.0f ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
        s.verticalOverflow = VerticalWrapMode::Overflow;
        s.lineSpacing = m_LineSpacing;
        s.richText = m_RichText;
        // Glyphs come at the asset's sampling size, so "pixels" are sampling-size pixels a
        // font size; nothing in the world lies on a pixel grid.
        const int sampling = m_FontAsset->RasterSize(1);
        // Sampling size 48 and font size 6 give 8 sampling pixels to a world unit. A font size of
        // 0 falls back to 1 to avoid dividing by zero.
        s.scaleFactor = m_FontSize > 0.0f ? static_cast<float>(sampling) / m_FontSize : 1.0f;
        s.pixelSnap = false;
        s.generationExtents = m_Size;
        s.pivot = Vec2(0.5f);
        m_Generator.Populate(utf::ToUtf16(m_Text), s);
        // GetMesh compares this with the atlas's current version to notice stale uvs.
        m_BuiltVersion = m_Generator.Layout().atlasVersion;
        for (const TextQuad& q : m_Generator.Quads()) {
            // Corners run bottom left, top left, top right, bottom right, and the uvs must follow
            // the same order. The second quad has base 4 and the indices 4, 5, 6, 6, 7, 4.
            const auto base = static_cast<std::uint32_t>(positions.size());
            positions.insert(positions.end(), {{q.min.x, q.min.y, 0.0f},
                                               {q.min.x, q.max.y, 0.0f},
                                               {q.max.x, q.max.y, 0.0f},
                                               {q.max.x, q.min.y, 0.0f}});
            uvs.insert(uvs.end(), {q.uvMin, {q.uvMin.x, q.uvMax.y}, q.uvMax, {q.uvMax.x, q.uvMin.y}});
            colors.insert(colors.end(), 4, q.color.ToVec4());
            indices.insert(indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
        }
    }
    // Without a font the arrays are empty, which clears the old text from the mesh.
    m_Mesh->SetPositions(std::move(positions));
    m_Mesh->SetUvs(std::move(uvs));
    m_Mesh->SetColors(std::move(colors));
    m_Mesh->SetIndices(std::move(indices));
    m_Mesh->RecalculateBounds();
}

const TextGenerator& MeshText::GetTextGenerator() {
    GetMesh();
    return m_Generator;
}

const Mesh& MeshText::GetMesh() {
    if (m_Dirty || (m_FontAsset && m_FontAsset->AtlasVersion() != m_BuiltVersion))
        Rebuild();
    return *m_Mesh;
}

bool MeshText::GetDrawRequest(DrawRequest& out) {
    // Must come before the texture is read: a rebuild can rasterise new glyphs, and a growing
    // atlas replaces its texture.
    GetMesh();
    if (m_Mesh->VertexCount() == 0 || !m_Material || !m_FontAsset)
        return false;
    // Plain pointers: the mesh, material and texture stay owned by this component and its font.
    out.mesh = m_Mesh.get();
    out.material = m_Material.get();
    out.texture = m_FontAsset->AtlasTexture().get();
    out.model = GetTransform().LocalToWorldMatrix();
    // White, because the text colour is already in the vertices.
    out.tint = Vec4(1.0f);
    out.sortingOrder = m_SortingOrder;
    return true;
}

Bounds MeshText::WorldBounds() {
    return GetMesh().LocalBounds().Transformed(GetTransform().LocalToWorldMatrix());
}

}  // namespace engine

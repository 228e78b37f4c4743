#pragma once
// Text in the world (captions above gates and items): laid out by the text generator with a
// FontAsset and drawn as a mesh in the xy plane of its object, facing -z like sprites, with the
// sprite shader (atlas × vertex colour), transparent. Sizes are world units.
//
// The mesh is rebuilt when the text or a setting changed, and when the font asset's atlas was
// rebuilt (grown or cleared): texts that use an asset re-render after its clear.
//
// Scene JSON: { "type": "MeshText", "m_Text": "+10", "m_FontAsset": "fonts/IPAGothicWorld",
//               "m_FontSize": 0.5, "m_Color": [255, 255, 255, 255], "m_Alignment": "MiddleCenter",
//               "m_Size": [0, 0], "m_LineSpacing": 1, "m_RichText": true }

#include "engine/render/Renderer.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/TextGenerator.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class MeshText : public Renderer {
public:
    MeshText();
    ~MeshText() override;

    const std::string& GetText() const { return m_Text; }
    void SetText(std::string_view utf8);
    const std::shared_ptr<FontAsset>& GetFontAsset() const { return m_FontAsset; }
    void SetFontAsset(std::shared_ptr<FontAsset> font);
    float FontSize() const { return m_FontSize; }
    void SetFontSize(float size);
    Rgba32 Color() const { return m_Color; }
    void SetColor(Rgba32 color);
    TextAnchor Alignment() const { return m_Alignment; }
    void SetAlignment(TextAnchor alignment);
    /// The box the text is laid out in (world units, centred on the object); 0 wide: no wrap.
    Vec2 Size() const { return m_Size; }
    void SetSize(Vec2 size);

    /// The generator of the text as last built (lines, characters, visible count).
    const TextGenerator& GetTextGenerator();
    /// The mesh as built now (rebuilt first when stale).
    const Mesh& GetMesh();

    bool GetDrawRequest(DrawRequest& out) override;
    Bounds WorldBounds() override;
    void VisitFields(FieldVisitor& v) override;

protected:
    std::shared_ptr<Material> DefaultMaterial() const override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Rebuild();
    void Bind(Font* font);
    void OnAtlasRebuilt() { m_Dirty = true; }

    std::string m_Text;
    std::shared_ptr<FontAsset> m_FontAsset;
    float m_FontSize = 1.0f;
    Rgba32 m_Color{255, 255, 255, 255};
    TextAnchor m_Alignment = TextAnchor::MiddleCenter;
    Vec2 m_Size{0.0f};
    float m_LineSpacing = 1.0f;
    bool m_RichText = true;

    bool m_Dirty = true;
    std::uint32_t m_BuiltVersion = 0;
    Font* m_Bound = nullptr;
    TextGenerator m_Generator;
    std::shared_ptr<Mesh> m_Mesh;
};

}  // namespace engine

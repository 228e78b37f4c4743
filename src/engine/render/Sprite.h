#pragma once
// Sprites: a texture with the size it has in the world (pixels per world unit) and a pivot.
// JSON form ("sprites/Star.json"):
//   { "m_Texture": "textures/Star.png", "m_PixelsPerUnit": 100, "m_Pivot": [0.5, 0.5] }

#include "engine/core/Component.h"
#include "engine/core/ParamAsset.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <memory>

namespace engine {

class Sprite final : public ParamAsset {
public:
    Sprite() = default;
    explicit Sprite(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.0f, Vec2 pivot = Vec2(0.5f))
        : m_Texture(std::move(texture)), m_PixelsPerUnit(pixelsPerUnit), m_Pivot(pivot) {}

    const std::shared_ptr<Texture>& GetTexture() const { return m_Texture; }
    float PixelsPerUnit() const { return m_PixelsPerUnit; }
    /// Where the sprite's origin sits, in fractions of its size from the bottom-left.
    Vec2 Pivot() const { return m_Pivot; }
    /// Size in world units.
    Vec2 Size() const;

    void VisitFields(FieldVisitor& v) override {
        ParamAsset::VisitFields(v);
        v("m_Texture", m_Texture);
        v("m_PixelsPerUnit", m_PixelsPerUnit);
        v("m_Pivot", m_Pivot);
    }

private:
    std::shared_ptr<Texture> m_Texture;
    float m_PixelsPerUnit = 100.0f;
    Vec2 m_Pivot{0.5f};
};

/// Draws a sprite in the xy plane of its object, facing -z, tinted by a colour. Sprites are
/// transparent: drawn after opaque geometry, back to front, then by sorting order.
class SpriteRenderer : public Renderer {
public:
    const std::shared_ptr<Sprite>& GetSprite() const { return m_Sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { m_Sprite = std::move(sprite); }
    Rgba32 Color() const { return m_Color; }
    void SetColor(Rgba32 color) { m_Color = color; }
    bool FlipX() const { return m_FlipX; }
    void SetFlipX(bool flip) { m_FlipX = flip; }
    bool FlipY() const { return m_FlipY; }
    void SetFlipY(bool flip) { m_FlipY = flip; }

    bool GetDrawRequest(DrawRequest& out) override;
    Bounds WorldBounds() override;
    void VisitFields(FieldVisitor& v) override;

protected:
    std::shared_ptr<Material> DefaultMaterial() const override;

private:
    Mat4 SpriteMatrix() const;

    std::shared_ptr<Sprite> m_Sprite;
    Rgba32 m_Color{255, 255, 255, 255};
    bool m_FlipX = false;
    bool m_FlipY = false;
};

}  // namespace engine

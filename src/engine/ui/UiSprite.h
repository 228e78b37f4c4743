#pragma once
// A picture a UI field names by resource path: a PNG ("textures/ui/Panel.png") or a sprite asset
// ("sprites/Star.json"). Unlike other asset fields, a missing file does not stop the scene from
// loading: one error names the path, and the image draws in its plain colour.

#include "engine/core/Reflection.h"
#include "engine/render/Sprite.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct UiSprite {
    std::string path;
    std::shared_ptr<Sprite> sprite;
    /// Where the picture sits in the UI sprite atlas (nullptr: drawn from its own texture).
    std::shared_ptr<Texture> atlas;
    Vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // min u, min v, max u, max v

    /// Loads `path` through the running world's assets and packs a small picture into the atlas;
    /// logs the error and keeps no sprite on failure.
    static UiSprite Load(std::string path);
    /// The texture the picture is drawn from.
    const Texture* DrawTexture() const;
};

/// One texture for the UI's small pictures (icons, panels, frames), so a screen of them batches
/// into one draw call; plain-colour images sample its white block and join the same call.
/// Shelves of rows, each picture with a one-pixel border of its own edge against bleeding.
/// Pictures larger than kMaxSide keep their own texture, and so does anything once it is full.
class UiSpriteAtlas {
public:
    static constexpr int kSize = 1024;
    static constexpr int kMaxSide = 256;

    static UiSpriteAtlas& Instance();
    const std::shared_ptr<Texture>& GetTexture() const { return m_Texture; }
    /// The uv rect of `source`'s pixels in the atlas (packed on first use); false when it does
    /// not go in.
    bool Place(const std::shared_ptr<Texture>& source, Vec4& uvRect);
    /// Where plain-colour images sample: the middle of the white block.
    Vec2 WhiteUv() const { return m_WhiteUv; }

private:
    UiSpriteAtlas();

    std::shared_ptr<Texture> m_Texture;
    Vec2 m_WhiteUv{0.0f};
    int m_ShelfX = 0;
    int m_ShelfY = 0;
    int m_ShelfHeight = 0;
    std::vector<std::pair<std::weak_ptr<Texture>, Vec4>> m_Placed;
};

template <>
struct FieldTraits<UiSprite> {
    static constexpr std::string_view Name() { return "sprite path"; }
    static void Read(void* f, const nlohmann::json& j, ReadContext& c);
    static void Write(const void* f, JsonOut& o, WriteContext&) {
        detail::WriteString(static_cast<const UiSprite*>(f)->path, o);
    }
    static void Copy(void* d, const void* s, CopyContext&) {
        *static_cast<UiSprite*>(d) = *static_cast<const UiSprite*>(s);
    }
};

}  // namespace engine

#pragma once
// A picture a UI field names by resource path: a PNG ("textures/ui/Panel.png") or a sprite asset
// ("sprites/Star.json"). Unlike other asset fields, a missing file does not stop the scene from
// loading: one error names the path, and the image draws in its plain colour.

#include "engine/core/Reflection.h"
#include "engine/render/Sprite.h"

#include <memory>
#include <string>

namespace engine {

struct UiSprite {
    std::string path;
    std::shared_ptr<Sprite> sprite;

    /// Loads `path` through the running world's assets; logs the error and keeps no sprite on
    /// failure.
    static UiSprite Load(std::string path);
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

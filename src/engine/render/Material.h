#pragma once
// Materials: a shader and named properties (colours, vectors, floats, textures) set and read by
// property id (Shader::PropertyToID("_BackgroundColor")) or by name. A material asset is shared by
// every renderer that names it, so changing it changes them all; a renderer that needs its own
// values takes its own variant (Renderer::GetMaterial): the values set on the variant are its own,
// and every property it never set still follows the material it was made from. So a road piece
// keeps its own texture tiling while the stage colour written into the shared asset reaches it.
//
// JSON form ("materials/Course.json"):
//   { "shader": "Lit", "transparent": false, "blend": "Opaque", "doubleSided": false,
//     "colors":   { "_Color": [255, 255, 255, 255], "_BackgroundColor": "#203040" },
//     "vectors":  { "_MainTexTiling": [1, 1, 0, 0] },
//     "floats":   { "_FogStart": 20, "_FogEnd": 80 },
//     "textures": { "_MainTex": "textures/Course.png" } }
// Colours are 0..255 (or "#RRGGBB(AA)"); vectors take 2 to 4 numbers, the rest read as 0.
// "blend" is "Opaque", "Alpha" or "Additive"; "transparent": true alone means "Alpha". Both keys
// may be given when they agree.

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Shader;
class Texture;

/// How a material's colour meets what is already drawn. Alpha and Additive are both drawn in the
/// blended pass, after the opaque geometry and without depth writes.
enum class BlendMode {
    Opaque,
    /// colour × alpha over the rest × (1 − alpha): glass, sprites, smoke.
    Alpha,
    /// colour × alpha added to what is there: glows, sparks, fire.
    Additive,
};

template <>
struct EnumNames<BlendMode> {
    static constexpr std::array<EnumEntry<BlendMode>, 3> Entries{{
        {BlendMode::Opaque, "Opaque"},
        {BlendMode::Alpha, "Alpha"},
        {BlendMode::Additive, "Additive"},
    }};
};

class Material final : public Asset {
public:
    enum class PropertyKind { Color, Vector, Float, Texture };

    /// Property ids the built-in shaders read.
    static int ColorId();            // "_Color": the main colour, white by default
    static int MainTexId();          // "_MainTex"
    static int MainTexTilingId();    // "_MainTexTiling"
    static int BackgroundColorId();  // "_BackgroundColor"
    static int IntensityId();        // "_Intensity" (post-processing)

    explicit Material(std::shared_ptr<Shader> shader = nullptr);
    /// A full, independent copy: same shader, same values, no asset path.
    Material(const Material& other);
    /// A variant of `base`: same shader, blend mode and sides; its own values are the ones set on
    /// it, and the others are read from `base` (also when `base` changes later).
    static std::shared_ptr<Material> Variant(std::shared_ptr<const Material> base);
    /// The material a variant was made from; nullptr for others.
    const std::shared_ptr<const Material>& Base() const { return m_Base; }
    Material& operator=(const Material&) = delete;
    ~Material() override;

    template <class Self>
    static std::shared_ptr<Asset> LoadAs(std::string_view resourcePath, std::string* error) {
        return LoadJsonAsset<Material>(resourcePath, error);
    }
    static std::shared_ptr<Material> FromJson(const nlohmann::json& json, const std::string& file,
                                              std::string* error);

    const std::shared_ptr<Shader>& GetShader() const { return m_Shader; }
    void SetShader(std::shared_ptr<Shader> shader) { m_Shader = std::move(shader); }

    /// Blended, drawn after the opaque geometry from back to front, without depth writes.
    bool IsTransparent() const { return m_Blend != BlendMode::Opaque; }
    /// True makes an opaque material alpha-blended (an additive one stays additive).
    void SetTransparent(bool transparent);
    BlendMode GetBlendMode() const { return m_Blend; }
    void SetBlendMode(BlendMode mode) { m_Blend = mode; }
    /// Both sides drawn (sprites, flat cards); otherwise back faces are skipped.
    bool IsDoubleSided() const { return m_DoubleSided; }
    void SetDoubleSided(bool doubleSided) { m_DoubleSided = doubleSided; }

    void SetColor(int id, const Vec4& color) { Set(id, PropertyKind::Color, color); }
    void SetColor(int id, Rgba32 color) { SetColor(id, color.ToVec4()); }
    void SetColor(std::string_view name, const Vec4& color);
    void SetColor(std::string_view name, Rgba32 color) { SetColor(name, color.ToVec4()); }
    void SetVector(int id, const Vec4& value) { Set(id, PropertyKind::Vector, value); }
    void SetVector(std::string_view name, const Vec4& value);
    void SetFloat(int id, float value) { Set(id, PropertyKind::Float, Vec4(value, 0.0f, 0.0f, 0.0f)); }
    void SetFloat(std::string_view name, float value);
    void SetTexture(int id, std::shared_ptr<Texture> texture);
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);

    /// Unset properties read as zero (colours as transparent black), textures as none.
    Vec4 GetColor(int id) const;
    Vec4 GetColor(std::string_view name) const;
    Vec4 GetVector(int id) const;
    float GetFloat(int id) const;
    std::shared_ptr<Texture> GetTexture(int id) const;
    bool HasProperty(int id) const { return Find(id) != nullptr; }

    /// The main colour ("_Color").
    Vec4 Color() const { return GetColor(ColorId()); }
    void SetColor(const Vec4& color) { SetColor(ColorId(), color); }
    void SetColor(Rgba32 color) { SetColor(ColorId(), color); }

    /// Changes with every property change, a variant's base's included (lets caches see a
    /// changed material).
    std::uint64_t Version() const { return m_Base ? m_Version + m_Base->Version() : m_Version; }

    /// Uploads the properties into the current program of `shader` (already in use).
    void Apply(Shader& shader) const;

    struct Property {
        int id;
        PropertyKind kind;
        Vec4 value;
        std::shared_ptr<Texture> texture;
    };
    /// The values set on this material itself (a variant's own, without its base's).
    const std::vector<Property>& Properties() const { return m_Properties; }

private:
    void Set(int id, PropertyKind kind, const Vec4& value);
    /// Own value first, then the base's.
    const Property* Find(int id) const;
    /// Calls `fn` for each property in effect: the own ones, then the base's that are not
    /// overridden (each id once).
    template <class Fn>
    void ForEachEffective(Fn&& fn) const;

    std::shared_ptr<Shader> m_Shader;
    std::shared_ptr<const Material> m_Base;
    BlendMode m_Blend = BlendMode::Opaque;
    bool m_DoubleSided = false;
    std::vector<Property> m_Properties;  // sorted by id
    std::uint64_t m_Version = 0;
};

}  // namespace engine

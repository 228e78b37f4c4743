/*
 * Stores a material's properties in a list sorted by id and uploads them to a shader. Setters go
 * through Set, which keeps the order that Find's binary search needs. A variant holds only its own
 * values and a pointer to its base, so Find falls back along the chain of bases, and
 * ForEachEffective walks the same chain for Apply and for the copy constructor. FromJson builds a
 * material through the same setters.
 */
#include "engine/render/Material.h"

#include "engine/core/Reflection.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

// The id is looked up on the first call and kept in a static, so later calls skip the lookup by
// name. The four functions below work the same way.
int Material::ColorId() {
    static const int id = Shader::PropertyToID("_Color");
    return id;
}
int Material::MainTexId() {
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}
int Material::MainTexTilingId() {
    static const int id = Shader::PropertyToID("_MainTexTiling");
    return id;
}
int Material::BackgroundColorId() {
    static const int id = Shader::PropertyToID("_BackgroundColor");
    return id;
}
int Material::IntensityId() {
    static const int id = Shader::PropertyToID("_Intensity");
    return id;
}

// Find, started from this material, returns the nearest entry for an id, so comparing addresses
// tells whether a base's entry is hidden. If a variant sets id 5 and its base has 5 and 7, `fn`
// gets the variant's 5 and the base's 7. Ids are sorted within each material but not across the
// chain.
template <class Fn>
void Material::ForEachEffective(Fn&& fn) const {
    for (const Property& p : m_Properties)
        fn(p);
    for (const Material* base = m_Base.get(); base != nullptr; base = base->m_Base.get()) {
        for (const Property& p : base->m_Properties) {
            // Overridden further down the chain when the nearer material answers for this id.
            if (Find(p.id) == &p)
                fn(p);
        }
    }
}

Material::Material(std::shared_ptr<Shader> shader) : m_Shader(std::move(shader)) {
    SetColor(ColorId(), Vec4(1.0f));
}

Material::Material(const Material& other)
    : Asset(), m_Shader(other.m_Shader), m_Blend(other.m_Blend), m_DoubleSided(other.m_DoubleSided) {
    // A copy of a variant takes the values in effect, so it no longer depends on the base.
    other.ForEachEffective([this](const Property& p) { m_Properties.push_back(p); });
    // The entries arrive one chain level after another, so a copied variant's list may be out of
    // order, and Find and Set need it sorted by id.
    std::sort(m_Properties.begin(), m_Properties.end(),
              [](const Property& a, const Property& b) { return a.id < b.id; });
}

std::shared_ptr<Material> Material::Variant(std::shared_ptr<const Material> base) {
    auto variant = std::make_shared<Material>(base ? base->m_Shader : nullptr);
    variant->m_Properties.clear();  // not even the default colour: everything comes from the base
    if (base) {
        // Blend mode and sides are copied once: unlike property values, later changes to them on
        // the base do not reach the variant.
        variant->m_Blend = base->m_Blend;
        variant->m_DoubleSided = base->m_DoubleSided;
        // Moved last, since the lines above still read through `base`.
        variant->m_Base = std::move(base);
    }
    return variant;
}

Material::~Material() = default;

// Turning transparency off drops an additive mode too; turning it on again then gives Alpha, not
// Additive.
void Material::SetTransparent(bool transparent) {
    if (!transparent)
        m_Blend = BlendMode::Opaque;
    else if (m_Blend == BlendMode::Opaque)
        m_Blend = BlendMode::Alpha;
}

// The pointer refers into the vector of this material or of a base, so adding a property there can
// invalidate it.
const Material::Property* Material::Find(int id) const {
    auto it = std::lower_bound(m_Properties.begin(), m_Properties.end(), id,
                               [](const Property& p, int key) { return p.id < key; });
    if (it != m_Properties.end() && it->id == id)
        return &*it;
    return m_Base ? m_Base->Find(id) : nullptr;
}

void Material::Set(int id, PropertyKind kind, const Vec4& value) {
    // Counted even when the new value equals the old one, so a cache may refresh without need but
    // does not miss a change.
    ++m_Version;
    auto it = std::lower_bound(m_Properties.begin(), m_Properties.end(), id,
                               [](const Property& p, int key) { return p.id < key; });
    if (it != m_Properties.end() && it->id == id) {
        it->kind = kind;
        it->value = value;
        return;
    }
    // lower_bound stopped at the first larger id, so inserting there keeps the list sorted.
    m_Properties.insert(it, Property{id, kind, value, nullptr});
}

void Material::SetTexture(int id, std::shared_ptr<Texture> texture) {
    Set(id, PropertyKind::Texture, Vec4(0.0f));
    // Set may have inserted an entry and moved the vector's storage, so the entry is looked up
    // afresh. It is certain to exist, which is why the result is not compared with end().
    auto it = std::lower_bound(m_Properties.begin(), m_Properties.end(), id,
                               [](const Property& p, int key) { return p.id < key; });
    it->texture = std::move(texture);
}

void Material::SetColor(std::string_view name, const Vec4& color) {
    SetColor(Shader::PropertyToID(name), color);
}
void Material::SetVector(std::string_view name, const Vec4& value) {
    SetVector(Shader::PropertyToID(name), value);
}
void Material::SetFloat(std::string_view name, float value) {
    SetFloat(Shader::PropertyToID(name), value);
}
void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    SetTexture(Shader::PropertyToID(name), std::move(texture));
}

Vec4 Material::GetColor(int id) const {
    const Property* p = Find(id);
    return p != nullptr ? p->value : Vec4(0.0f);
}
Vec4 Material::GetColor(std::string_view name) const {
    return GetColor(Shader::PropertyToID(name));
}
Vec4 Material::GetVector(int id) const {
    const Property* p = Find(id);
    return p != nullptr ? p->value : Vec4(0.0f);
}
// SetFloat stores its value in x. The kind is not checked, so a colour read as a float gives its
// red component.
float Material::GetFloat(int id) const {
    const Property* p = Find(id);
    return p != nullptr ? p->value.x : 0.0f;
}
std::shared_ptr<Texture> Material::GetTexture(int id) const {
    const Property* p = Find(id);
    return p != nullptr ? p->texture : nullptr;
}

// `shader` must be the program in use, because the glUniform calls write to the current one. Other
// textures take units 1, 2 and so on in the order they are visited.
void Material::Apply(Shader& shader) const {
    // Unit 0 is _MainTex, white when the material has none, so shaders may always sample it.
    int unit = 1;
    bool mainBound = false;
    ForEachEffective([&](const Property& p) {
        const GLint location = shader.Location(p.id);
        // The shader has no such uniform. Returning before the switch means a texture it does not
        // use takes up no unit.
        if (location < 0)
            return;
        switch (p.kind) {
            case PropertyKind::Color:
            case PropertyKind::Vector:
                glUniform4f(location, p.value.x, p.value.y, p.value.z, p.value.w);
                break;
            case PropertyKind::Float:
                glUniform1f(location, p.value.x);
                break;
            case PropertyKind::Texture: {
                // An entry with a null texture still counts as set: it hides the base's texture
                // and binds white in its place.
                const bool main = p.id == MainTexId();
                const int target = main ? 0 : unit++;
                (p.texture ? p.texture : Texture::White())->Bind(target);
                glUniform1i(location, target);
                mainBound = mainBound || main;
                break;
            }
        }
    });
    // No _MainTex entry was uploaded. Without this, the sampler would read whatever an earlier
    // material left on its unit.
    if (!mainBound) {
        const GLint location = shader.Location(MainTexId());
        if (location >= 0) {
            Texture::White()->Bind(0);
            glUniform1i(location, 0);
        }
    }
}

std::shared_ptr<Material> Material::FromJson(const nlohmann::json& j, const std::string& file,
                                             std::string* error) {
    try {
        ReadContext ctx(file);
        if (!j.is_object())
            ctx.Fail("a material must be an object");
        for (const auto& [key, value] : j.items()) {
            static constexpr std::string_view kKeys[] = {"shader", "transparent", "blend",  "doubleSided",
                                                         "colors", "vectors",     "floats", "textures"};
            if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
                ctx.PushField(key);
                ctx.Fail(
                    "unknown key (shader, transparent, blend, doubleSided, colors, vectors, floats or "
                    "textures)");
            }
        }
        std::string shaderName = "Lit";
        if (j.contains("shader")) {
            ctx.PushField("shader");
            FieldTypeOf<std::string>().read(&shaderName, j["shader"], ctx);
            ctx.PopField();
        }
        auto shader = Shader::Find(shaderName);
        if (!shader)
            ctx.Fail(fmt::format("no shader named '{}'", shaderName));
        auto material = std::make_shared<Material>(shader);
        if (j.contains("transparent")) {
            ctx.PushField("transparent");
            // Read before "blend", whose check compares against the mode set here.
            bool transparent = false;
            FieldTypeOf<bool>().read(&transparent, j["transparent"], ctx);
            material->SetTransparent(transparent);
            ctx.PopField();
        }
        if (j.contains("blend")) {
            ctx.PushField("blend");
            BlendMode blend = BlendMode::Opaque;
            FieldTypeOf<BlendMode>().read(&blend, j["blend"], ctx);
            // A file that says both must not contradict itself: which one was meant is a guess.
            if (j.contains("transparent") && material->IsTransparent() != (blend != BlendMode::Opaque))
                ctx.Fail("disagrees with \"transparent\"");
            // Replaces the Alpha that "transparent": true chose, so that key together with
            // "Additive" ends as Additive, while together with "Opaque" it has already failed.
            material->SetBlendMode(blend);
            ctx.PopField();
        }
        if (j.contains("doubleSided")) {
            ctx.PushField("doubleSided");
            FieldTypeOf<bool>().read(&material->m_DoubleSided, j["doubleSided"], ctx);
            ctx.PopField();
        }
        // An absent section is skipped. Sections run in the order of the calls below, so a name
        // given in both "colors" and "floats" ends up as a float.
        auto section = [&](const char* name, auto&& readOne) {
            if (!j.contains(name))
                return;
            ctx.PushField(name);
            if (!j[name].is_object())
                ctx.Fail("expected an object of property names and values");
            for (const auto& [key, value] : j[name].items()) {
                ctx.PushField(key);
                readOne(Shader::PropertyToID(key), value);
                ctx.PopField();
            }
            ctx.PopField();
        };
        section("colors", [&](int id, const nlohmann::json& value) {
            Rgba32 color;
            FieldTypeOf<Rgba32>().read(&color, value, ctx);
            material->SetColor(id, color);
        });
        // The elements are checked first because get<float> on a non-number throws the JSON
        // library's own exception, which the catch for LoadError does not take.
        section("vectors", [&](int id, const nlohmann::json& value) {
            if (!value.is_array() || value.size() < 2 || value.size() > 4 ||
                !std::all_of(value.begin(), value.end(),
                             [](const nlohmann::json& v) { return v.is_number(); }))
                ctx.Fail("expected an array of 2 to 4 numbers");
            // Starts at zero so that [2, 3] becomes (2, 3, 0, 0).
            Vec4 v(0.0f);
            for (std::size_t i = 0; i < value.size(); ++i)
                v[static_cast<glm::length_t>(i)] = value[i].get<float>();
            material->SetVector(id, v);
        });
        section("floats", [&](int id, const nlohmann::json& value) {
            float v = 0.0f;
            FieldTypeOf<float>().read(&v, value, ctx);
            material->SetFloat(id, v);
        });
        section("textures", [&](int id, const nlohmann::json& value) {
            std::shared_ptr<Texture> texture;
            FieldTypeOf<std::shared_ptr<Texture>>().read(&texture, value, ctx);
            material->SetTexture(id, std::move(texture));
        });
        return material;
    } catch (const LoadError& e) {
        if (error != nullptr)
            *error = e.what();
        return nullptr;
    }
}

}  // namespace engine

#pragma once
// Designer fields. Every component and parameter-asset class declares its fields once:
//
//   void VisitFields(engine::FieldVisitor& v) override {
//       Base::VisitFields(v);
//       v("m_MoveSpeed", m_MoveSpeed);
//   }
//
// The same declaration loads JSON, copies objects for Instantiate and lets tools list values.
// Each C++ field type maps to a FieldType: a small table of operations generated once per type.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Object;
class SceneObject;
class Component;
class Asset;
class ReadContext;
class CopyContext;
class WriteContext;

/// Values are written with their keys in declaration order.
using JsonOut = nlohmann::ordered_json;

/// A data file that cannot be loaded. The message names the file, the object path and the field.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Operations on one C++ field type, erased so that visitors stay non-templated.
struct FieldType {
    std::string_view name;  // for messages and tools: "float", "Vec3", "list of int", ...
    void (*read)(void* field, const nlohmann::json& value, ReadContext& ctx);
    void (*write)(const void* field, JsonOut& out, WriteContext& ctx);
    void (*copy)(void* dst, const void* src, CopyContext& ctx);
    /// Enumerations with names: every name in declaration order, for tools that offer a choice;
    /// nullptr for other kinds.
    std::vector<std::string_view> (*enumNames)() = nullptr;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Visit(std::string_view name, void* field, const FieldType& type) = 0;

    template <class T>
    void operator()(std::string_view name, T& field);
};

/// A plain record nested in a designer field: it declares its fields like a component does.
template <class T>
concept Reflectable = requires(T& t, FieldVisitor& v) {
    t.VisitFields(v);
};

/// Enumerations read by name or number. Specialise with a `static constexpr` array `Entries`
/// of {value, "Name"} pairs; without it only numbers are accepted.
template <class E>
struct EnumEntry {
    E value;
    std::string_view name;
};
template <class E>
struct EnumNames;  // specialise: static constexpr std::array<EnumEntry<E>, N> Entries{...};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::Entries;
};

/// Name of an enumeration value, or empty when it has none.
template <class E>
std::string_view EnumToName(E value) {
    if constexpr (NamedEnum<E>) {
        for (const auto& e : EnumNames<E>::Entries)
            if (e.value == value)
                return e.name;
    }
    return {};
}

/// The enumeration value's name, or its number when it has none (for messages).
template <class E>
std::string EnumToString(E value) {
    const std::string_view name = EnumToName(value);
    if (!name.empty())
        return std::string(name);
    return std::to_string(static_cast<long long>(value));
}

// ---------------------------------------------------------------------------------------------
// Contexts

/// Where a read happens, for messages, and the references that wait for the whole tree.
class ReadContext {
public:
    explicit ReadContext(std::string file) : m_File(std::move(file)) {}

    /// Throws a LoadError that names the file, object path and field path.
    [[noreturn]] void Fail(std::string_view what) const;

    /// A reference path found in a field; resolved once every object of the tree exists.
    using Resolver = std::function<void(Object* target)>;
    struct PendingReference {
        std::string path;
        std::string location;                       // for the error when the path leads nowhere
        std::function<Object*(SceneObject&)> pick;  // picks the target on the found object
        Resolver assign;
    };
    void AddReference(std::string path, std::function<Object*(SceneObject&)> pick, Resolver assign);
    std::vector<PendingReference>& References() { return m_References; }

    /// Loads an asset a field refers to by resource path; failures become LoadErrors here.
    std::shared_ptr<Asset> LoadAsset(std::string_view path, const std::type_info& type,
                                     std::shared_ptr<Asset> (*load)(std::string_view, std::string*));

    // Location bookkeeping, kept as a stack so nested records and arrays read well.
    void SetObjectPath(std::string path) { m_ObjectPath = std::move(path); }
    void PushField(std::string_view name) { m_FieldPath.emplace_back(name); }
    /// An array element, shown as "[i]" in the location.
    void PushIndex(std::size_t index);
    void PopField() { m_FieldPath.pop_back(); }
    std::string Location() const;
    const std::string& File() const { return m_File; }

    /// Data files written by other tools may carry keys we have no field for; designer files may
    /// not, since there an unknown key is a typo.
    void SetIgnoreUnknownKeys(bool ignore) { m_IgnoreUnknownKeys = ignore; }
    bool IgnoresUnknownKeys() const { return m_IgnoreUnknownKeys; }

private:
    std::string m_File;
    bool m_IgnoreUnknownKeys = false;
    std::string m_ObjectPath;
    std::vector<std::string> m_FieldPath;
    std::vector<PendingReference> m_References;
};

/// Maps originals to their copies while Instantiate copies a tree, so references into the copied
/// tree follow the copy and references outside it stay.
class CopyContext {
public:
    void Map(const Object* original, Object* copy) {
        m_Map.emplace_back(original, copy);
        m_Sorted = false;
    }
    /// The copy of `original`, or nullptr when it is outside the copied tree.
    Object* Find(const Object* original) const;
    void Reserve(std::size_t n) { m_Map.reserve(n); }

private:
    // A sorted vector: a copy maps a few dozen objects, and a node-based map would allocate
    // for each of them.
    mutable std::vector<std::pair<const Object*, Object*>> m_Map;
    mutable bool m_Sorted = true;
};

/// Writing values out for tools: references become object paths.
class WriteContext {
public:
    std::string PathOf(const Object* object) const;
};

// ---------------------------------------------------------------------------------------------
// Field types

template <class T, class = void>
struct FieldTraits;  // specialised below for every supported kind

template <class T>
const FieldType& FieldTypeOf() {
    static const FieldType type = [] {
        FieldType t{FieldTraits<T>::Name(), &FieldTraits<T>::Read, &FieldTraits<T>::Write, &FieldTraits<T>::Copy};
        if constexpr (requires { FieldTraits<T>::Names(); })
            t.enumNames = &FieldTraits<T>::Names;
        return t;
    }();
    return type;
}

template <class T>
void FieldVisitor::operator()(std::string_view name, T& field) {
    Visit(name, &field, FieldTypeOf<T>());
}

namespace detail {
// Non-template halves of the traits, so that nlohmann/json stays out of this header.
void ReadBool(bool& out, const nlohmann::json& j, ReadContext& ctx);
void ReadInteger(long long& out, long long min, long long max, const nlohmann::json& j, ReadContext& ctx);
void ReadUnsigned(unsigned long long& out, unsigned long long max, const nlohmann::json& j, ReadContext& ctx);
void ReadDouble(double& out, const nlohmann::json& j, ReadContext& ctx);
void ReadString(std::string& out, const nlohmann::json& j, ReadContext& ctx);
void ReadFloats(float* out, std::size_t n, const nlohmann::json& j, ReadContext& ctx);
void ReadColor(Rgba32& out, const nlohmann::json& j, ReadContext& ctx);
/// Returns the number, or sets name when the value is a string.
bool ReadEnumValue(long long& number, std::string& name, const nlohmann::json& j, ReadContext& ctx);
[[noreturn]] void FailUnknownEnumName(std::string_view name, std::string_view enumName,
                                      const std::vector<std::string_view>& known, ReadContext& ctx);
std::size_t ReadArraySize(const nlohmann::json& j, ReadContext& ctx);
const nlohmann::json& ArrayElement(const nlohmann::json& j, std::size_t i);
void ReadRecord(void* record, void (*visit)(void*, FieldVisitor&), const nlohmann::json& j, ReadContext& ctx);
void WriteRecord(const void* record, void (*visit)(void*, FieldVisitor&), JsonOut& out, WriteContext& ctx);
void CopyRecord(void* dst, const void* src, void (*visit)(void*, FieldVisitor&), CopyContext& ctx);
std::string_view ReadReferencePath(const nlohmann::json& j, ReadContext& ctx);  // empty = no target
std::string_view ReadAssetPath(const nlohmann::json& j, ReadContext& ctx);      // empty = no asset
void WriteBool(bool v, JsonOut& out);
void WriteInteger(long long v, JsonOut& out);
void WriteUnsigned(unsigned long long v, JsonOut& out);
void WriteDouble(double v, JsonOut& out);
void WriteString(std::string_view v, JsonOut& out);
void WriteFloats(const float* v, std::size_t n, JsonOut& out);
void WriteColor(const Rgba32& c, JsonOut& out);
void WriteArrayBegin(JsonOut& out);
JsonOut& WriteArrayAppend(JsonOut& out);
void WriteAssetPath(const Asset* asset, JsonOut& out);
void WriteObjectPath(const Object* object, JsonOut& out, WriteContext& ctx);
/// The component of `type` on `object` (first match), or the object itself for SceneObject.
template <class T>
Object* PickTarget(SceneObject& object);
}  // namespace detail

template <>
struct FieldTraits<bool> {
    static constexpr std::string_view Name() { return "bool"; }
    static void Read(void* f, const nlohmann::json& j, ReadContext& c) {
        detail::ReadBool(*static_cast<bool*>(f), j, c);
    }
    static void Write(const void* f, JsonOut& o, WriteContext&) {
        detail::WriteBool(*static_cast<const bool*>(f), o);
    }
    static void Copy(void* d, const void* s, CopyContext&) {
        *static_cast<bool*>(d) = *static_cast<const bool*>(s);
    }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr std::string_view Name() { return std::is_signed_v<T> ? "int" : "unsigned int"; }
    static void Read(void* f, const nlohmann::json& j, ReadContext& c) {
        if constexpr (std::is_signed_v<T>) {
            long long v = 0;
            detail::ReadInteger(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), j, c);
            *static_cast<T*>(f) = static_cast<T>(v);
        } else {
            unsigned long long v = 0;
            detail::ReadUnsigned(v, std::numeric_limits<T>::max(), j, c);
            *static_cast<T*>(f) = static_cast<T>(v);
        }
    }
    static void Write(const void* f, JsonOut& o, WriteContext&) {
        if constexpr (std::is_signed_v<T>)
            detail::WriteInteger(*static_cast<const T*>(f), o);
        else
            detail::WriteUnsigned(*static_cast<const T*>(f), o);
    }
    static void Copy(void* d, const void* s, CopyContext&) {
        *static_cast<T*>(d) = *static_cast<const T*>(s);
    }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr std::string_view Name() { return "float"; }
    static void Read(void* f, const nlohmann::json& j, ReadContext& c) {
        double v = 0;
        detail::ReadDouble(v, j, c);
        *static_cast<T*>(f) = static_cast<T>(v);
    }
    static void Write(const void* f, JsonOut& o, WriteContext&) {
        detail::WriteDouble(static_cast<double>(*static_cast<const T*>(f)), o);
    }
    static void Copy(void* d, const void* s, CopyContext&) {
        *static_cast<T*>(d) = *static_cast<const T*>(s);
    }
};

template <>
struct FieldTraits<std::string> {
    static constexpr std::string_view Name() { return "string"; }
    static void Read(void* f, const nlohmann::json& j, ReadContext& c) {
        detail::ReadString(*static_cast<std::string*>(f), j, c);
    }
    static void Write(const void* f, JsonOut& o, WriteContext&) {
        detail::WriteString(*static_cast<const std::string*>(f), o);
    }
    static void Copy(void* d, const void* s, CopyContext&) {
        *static_cast<std::string*>(d) = *static_cast<const std::string*>(s);
    }
};

/// Vectors read from arrays of numbers: [x, y] and [x, y, z].
template <glm::length_t N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static constexpr std::string_view Name() { return N == 2 ? "Vec2" : (N == 3 ? "Vec3" : "Vec4"); }
    static void Read(void* f, const nlohmann::json& j, ReadContext& c) {
        detail::ReadFloats(&(*static_cast<V*>(f))[0], N, j, c);
    }
    static void Write(const void* f, JsonOut& o, WriteContext&) {
        detail::WriteFloats(&(*static_cast<const V*>(f))[0], N, o);
    }
    static void Copy(void* d, const void* s, CopyContext&) {
        *static_cast<V*>(d) = *static_cast<const V*>(s);
    }
};

/// Rotations are written as Euler degrees [x, y, z] (applied z, then x, then y).
template <>
struct FieldTraits<Quat> {
    static constexpr std::string_view Name() { return "Quat"; }
    static void Read(void* f, const nlohmann::json& j, ReadContext& c) {
        Vec3 degrees{};
        detail::ReadFloats(&degrees[0], 3, j, c);
        *static_cast<Quat*>(f) = math::FromEulerDegrees(degrees);
    }
    static void Write(const void* f, JsonOut& o, WriteContext&) {
        const Vec3 degrees = math::ToEulerDegrees(*static_cast<const Quat*>(f));
        detail::WriteFloats(&degrees[0], 3, o);
    }
    static void Copy(void* d, const void* s, CopyContext&) {
        *static_cast<Quat*>(d) = *static_cast<const Quat*>(s);
    }
};

/// Colours: [r, g, b] or [r, g, b, a] in 0..255, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Rgba32> {
    static constexpr std::string_view Name() { return "Rgba32"; }
    static void Read(void* f, const nlohmann::json& j, ReadContext& c) {
        detail::ReadColor(*static_cast<Rgba32*>(f), j, c);
    }
    static void Write(const void* f, JsonOut& o, WriteContext&) {
        detail::WriteColor(*static_cast<const Rgba32*>(f), o);
    }
    static void Copy(void* d, const void* s, CopyContext&) {
        *static_cast<Rgba32*>(d) = *static_cast<const Rgba32*>(s);
    }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr std::string_view Name() { return "enum"; }
    static std::vector<std::string_view> Names() {
        std::vector<std::string_view> names;
        if constexpr (NamedEnum<E>) {
            for (const auto& e : EnumNames<E>::Entries)
                names.push_back(e.name);
        }
        return names;
    }
    static void Read(void* f, const nlohmann::json& j, ReadContext& c) {
        long long number = 0;
        std::string name;
        if (detail::ReadEnumValue(number, name, j, c)) {
            *static_cast<E*>(f) = static_cast<E>(number);
            return;
        }
        std::vector<std::string_view> known;
        if constexpr (NamedEnum<E>) {
            for (const auto& e : EnumNames<E>::Entries) {
                if (e.name == name) {
                    *static_cast<E*>(f) = e.value;
                    return;
                }
                known.push_back(e.name);
            }
        }
        detail::FailUnknownEnumName(name, Name(), known, c);
    }
    static void Write(const void* f, JsonOut& o, WriteContext&) {
        const E v = *static_cast<const E*>(f);
        const std::string_view name = EnumToName(v);
        if (!name.empty())
            detail::WriteString(name, o);
        else
            detail::WriteInteger(static_cast<long long>(v), o);
    }
    static void Copy(void* d, const void* s, CopyContext&) {
        *static_cast<E*>(d) = *static_cast<const E*>(s);
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static constexpr std::string_view Name() { return "list"; }
    static void Read(void* f, const nlohmann::json& j, ReadContext& c) {
        auto& list = *static_cast<std::vector<T>*>(f);
        const std::size_t n = detail::ReadArraySize(j, c);
        list.assign(n, T{});
        for (std::size_t i = 0; i < n; ++i) {
            c.PushIndex(i);
            FieldTraits<T>::Read(&list[i], detail::ArrayElement(j, i), c);
            c.PopField();
        }
    }
    static void Write(const void* f, JsonOut& o, WriteContext& c) {
        detail::WriteArrayBegin(o);
        for (const T& item : *static_cast<const std::vector<T>*>(f))
            FieldTraits<T>::Write(&item, detail::WriteArrayAppend(o), c);
    }
    static void Copy(void* d, const void* s, CopyContext& c) {
        auto& dst = *static_cast<std::vector<T>*>(d);
        const auto& src = *static_cast<const std::vector<T>*>(s);
        dst.resize(src.size());
        for (std::size_t i = 0; i < src.size(); ++i)
            FieldTraits<T>::Copy(&dst[i], &src[i], c);
    }
};

template <class T, std::size_t N>
struct FieldTraits<std::array<T, N>> {
    static constexpr std::string_view Name() { return "array"; }
    static void Read(void* f, const nlohmann::json& j, ReadContext& c) {
        auto& array = *static_cast<std::array<T, N>*>(f);
        const std::size_t n = detail::ReadArraySize(j, c);
        if (n != N)
            c.Fail("expected an array of " + std::to_string(N) + " elements, got " + std::to_string(n));
        for (std::size_t i = 0; i < N; ++i) {
            c.PushIndex(i);
            FieldTraits<T>::Read(&array[i], detail::ArrayElement(j, i), c);
            c.PopField();
        }
    }
    static void Write(const void* f, JsonOut& o, WriteContext& c) {
        detail::WriteArrayBegin(o);
        for (const T& item : *static_cast<const std::array<T, N>*>(f))
            FieldTraits<T>::Write(&item, detail::WriteArrayAppend(o), c);
    }
    static void Copy(void* d, const void* s, CopyContext& c) {
        auto& dst = *static_cast<std::array<T, N>*>(d);
        const auto& src = *static_cast<const std::array<T, N>*>(s);
        for (std::size_t i = 0; i < N; ++i)
            FieldTraits<T>::Copy(&dst[i], &src[i], c);
    }
};

template <class T>
struct FieldTraits<
    T, std::enable_if_t<Reflectable<T> && !std::is_base_of_v<Object, T> && !std::is_base_of_v<Asset, T>>> {
    static constexpr std::string_view Name() { return "record"; }
    static void Visit(void* r, FieldVisitor& v) { static_cast<T*>(r)->VisitFields(v); }
    static void Read(void* f, const nlohmann::json& j, ReadContext& c) {
        detail::ReadRecord(f, &Visit, j, c);
    }
    static void Write(const void* f, JsonOut& o, WriteContext& c) { detail::WriteRecord(f, &Visit, o, c); }
    static void Copy(void* d, const void* s, CopyContext& c) { detail::CopyRecord(d, s, &Visit, c); }
};

/// References to scene objects and components, by path within the scene or template:
/// "Root/Child/Grandchild". A component reference picks the first component of its type there.
template <class T>
struct FieldTraits<Ref<T>> {
    static constexpr std::string_view Name() { return "reference"; }
    static void Read(void* f, const nlohmann::json& j, ReadContext& c) {
        auto* ref = static_cast<Ref<T>*>(f);
        ref->Reset();
        const std::string_view path = detail::ReadReferencePath(j, c);
        if (path.empty())
            return;
        c.AddReference(std::string(path), &detail::PickTarget<T>, [ref](Object* target) {
            if constexpr (std::is_base_of_v<Object, T>)
                ref->Reset(static_cast<T*>(target));
            else
                ref->Reset(dynamic_cast<T*>(target));
        });
    }
    static void Write(const void* f, JsonOut& o, WriteContext& c) {
        detail::WriteObjectPath(static_cast<const Ref<T>*>(f)->GetObject(), o, c);
    }
    static void Copy(void* d, const void* s, CopyContext& c) {
        const auto& src = *static_cast<const Ref<T>*>(s);
        auto& dst = *static_cast<Ref<T>*>(d);
        Object* mapped = c.Find(src.GetObject());
        if (mapped == nullptr) {
            dst = src;
        } else if constexpr (std::is_base_of_v<Object, T>) {
            dst.Reset(static_cast<T*>(mapped));
        } else {
            dst.Reset(dynamic_cast<T*>(mapped));
        }
    }
};

/// References to assets (parameter assets, templates, ...) by resource path: "params/BootOption".
/// Assets are loaded once and shared by everyone who refers to them.
template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static constexpr std::string_view Name() { return "asset"; }
    static std::shared_ptr<Asset> Load(std::string_view path, std::string* error);
    static void Read(void* f, const nlohmann::json& j, ReadContext& c) {
        auto& ptr = *static_cast<std::shared_ptr<T>*>(f);
        const std::string_view path = detail::ReadAssetPath(j, c);
        if (path.empty()) {
            ptr.reset();
            return;
        }
        ptr = std::static_pointer_cast<T>(c.LoadAsset(path, typeid(T), &Load));
    }
    static void Write(const void* f, JsonOut& o, WriteContext&) {
        detail::WriteAssetPath(static_cast<const std::shared_ptr<T>*>(f)->get(), o);
    }
    static void Copy(void* d, const void* s, CopyContext&) {
        *static_cast<std::shared_ptr<T>*>(d) = *static_cast<const std::shared_ptr<T>*>(s);
    }
};

// ---------------------------------------------------------------------------------------------
// Helpers for tools and tests

struct FieldInfo {
    std::string_view name;
    void* field;
    const FieldType* type;
};

/// Lists the fields an object declares, in declaration order.
template <class T>
std::vector<FieldInfo> ListFields(T& object) {
    struct Collector final : FieldVisitor {
        std::vector<FieldInfo> fields;
        void Visit(std::string_view name, void* field, const FieldType& type) override {
            fields.push_back({name, field, &type});
        }
    } collector;
    object.VisitFields(collector);
    return std::move(collector.fields);
}

/// A field's value as a data file writes it (references as paths), for tools that show it.
JsonOut FieldToJson(const void* field, const FieldType& type);
/// Sets a field from `value` as a data file would; false, with the reason in `error` and the
/// field as it was, when the value does not read as the field's type. References to objects
/// need a whole tree to resolve in and are not set this way.
bool FieldFromJson(void* field, const FieldType& type, const nlohmann::json& value, std::string* error);

/// Reads `json` (an object) into a record's fields: keys it leaves out keep their values, unknown
/// keys are errors unless the context ignores them. `skipKeys` are keys that belong to the caller
/// (such as "type").
void ReadFields(void (*visit)(void*, FieldVisitor&), void* object, const nlohmann::json& json,
                ReadContext& ctx, std::span<const std::string_view> skipKeys = {});

/// Copies every declared field of `src` into `dst` (same class), remapping references.
void CopyFields(void (*visit)(void*, FieldVisitor&), void* dst, const void* src, CopyContext& ctx);

}  // namespace engine

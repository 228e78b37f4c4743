#include "engine/core/Reflection.h"

#include "engine/core/Assets.h"
#include "engine/core/RecordJson.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

using json = nlohmann::json;

namespace {

// The phrases carry their article because they complete "expected ..., got ...". A whole number
// written as 3.0 counts as "a number", since the JSON library stores it as a float.
std::string_view KindOf(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "an integer";
        case json::value_t::number_float:
            return "a number";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

// Never returns. The readers rely on that: after the check they take the value without another
// branch.
[[noreturn]] void Expected(std::string_view what, const json& got, ReadContext& ctx) {
    ctx.Fail(fmt::format("expected {}, got {}", what, KindOf(got)));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

// ---- contexts

void ReadContext::Fail(std::string_view what) const {
    throw LoadError(fmt::format("{}: {}: {}", m_File, Location(), what));
}

// Formatted rather than concatenated: GCC 12 misreads `"[" + std::to_string(i)` as an
// overlapping copy (-Wrestrict) once it is inlined into the array readers.
void ReadContext::PushIndex(std::size_t index) {
    m_FieldPath.push_back(fmt::format("[{}]", index));
}

std::string ReadContext::Location() const {
    std::string where = m_ObjectPath.empty() ? std::string("(top level)") : "object '" + m_ObjectPath + "'";
    if (!m_FieldPath.empty()) {
        where += ", field '";
        for (std::size_t i = 0; i < m_FieldPath.size(); ++i) {
            const std::string& part = m_FieldPath[i];
            // A part in brackets joins without a dot: "points", "[2]" and "x" give points[2].x.
            if (i > 0 && !part.empty() && part.front() != '[')
                where += '.';
            where += part;
        }
        where += '\'';
    }
    return where;
}

// The location is taken now, because by the time the reference is resolved the paths have moved on
// to other fields.
void ReadContext::AddReference(std::string path, std::function<Object*(SceneObject&)> pick, Resolver assign) {
    m_References.push_back({std::move(path), Location(), std::move(pick), std::move(assign)});
}

// With a current world its asset store is asked, otherwise the loader runs directly on each call.
// Callers get a loaded asset or an exception, never null.
std::shared_ptr<Asset> ReadContext::LoadAsset(std::string_view path, const std::type_info& type,
                                              std::shared_ptr<Asset> (*load)(std::string_view,
                                                                             std::string*)) {
    World* world = World::Current();
    std::string error;
    std::shared_ptr<Asset> asset;
    if (world != nullptr) {
        asset = world->Assets().Load(path, type, load, &error);
    } else {
        asset = load(path, &error);
    }
    if (!asset)
        Fail(fmt::format("cannot load asset '{}': {}", path, error));
    return asset;
}

// Cloning adds its pairs before the first lookup, so the sort waits until then and later lookups
// are binary searches. Null means that the object is outside the copied tree, or that `original`
// was null.
Object* CopyContext::Find(const Object* original) const {
    if (original == nullptr)
        return nullptr;
    if (!m_Sorted) {
        std::sort(m_Map.begin(), m_Map.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        m_Sorted = true;
    }
    auto it = std::lower_bound(m_Map.begin(), m_Map.end(), original,
                               [](const auto& entry, const Object* key) { return entry.first < key; });
    // lower_bound stops at the first entry not below `original`, which may be another object, so
    // the key is compared too.
    return it != m_Map.end() && it->first == original ? it->second : nullptr;
}

// A component is written as the path of its object, so the reading side has to pick the component
// again by the field's type.
std::string WriteContext::PathOf(const Object* object) const {
    if (object == nullptr)
        return {};
    if (const auto* o = dynamic_cast<const SceneObject*>(object))
        return o->Path();
    if (const auto* c = dynamic_cast<const Component*>(object))
        return c->GetSceneObject().Path();
    return {};
}

// ---- readers

namespace detail {

void ReadBool(bool& out, const json& j, ReadContext& ctx) {
    if (!j.is_boolean())
        Expected("a boolean", j, ctx);
    out = j.get<bool>();
}

// Accepts whole floats too, but 2.5 fails as "a number". The 9.0e18 limit keeps the cast within
// long long, whose maximum is about 9.22e18. `out` changes only after the range check passes.
void ReadInteger(long long& out, long long min, long long max, const json& j, ReadContext& ctx) {
    long long v = 0;
    if (j.is_number_integer()) {
        // Checked while still unsigned: 18446744073709551615 read as long long would become -1 and
        // could pass the check below.
        if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(max))
            ctx.Fail(fmt::format("{} is out of range [{}, {}]", j.dump(), min, max));
        v = j.get<long long>();
    } else if (j.is_number_float() && std::trunc(j.get<double>()) == j.get<double>() &&
               std::abs(j.get<double>()) < 9.0e18) {
        v = static_cast<long long>(j.get<double>());  // 3.0 is a fine way to write 3
    } else {
        Expected("an integer", j, ctx);
    }
    if (v < min || v > max)
        ctx.Fail(fmt::format("{} is out of range [{}, {}]", v, min, max));
    out = v;
}

// Stricter than ReadInteger, as 3.0 is rejected here.
void ReadUnsigned(unsigned long long& out, unsigned long long max, const json& j, ReadContext& ctx) {
    if (!j.is_number_integer())
        Expected("an integer", j, ctx);
    // The sign is checked first, since -1 read as unsigned would turn into a huge number.
    if (!j.is_number_unsigned() && j.get<long long>() < 0)
        ctx.Fail(fmt::format("{} is out of range [0, {}]", j.get<long long>(), max));
    const auto v = j.get<unsigned long long>();
    if (v > max)
        ctx.Fail(fmt::format("{} is out of range [0, {}]", v, max));
    out = v;
}

void ReadDouble(double& out, const json& j, ReadContext& ctx) {
    if (!j.is_number())
        Expected("a number", j, ctx);
    out = j.get<double>();
}

void ReadString(std::string& out, const json& j, ReadContext& ctx) {
    if (!j.is_string())
        Expected("a string", j, ctx);
    out = j.get<std::string>();
}

// The length must match exactly. Elements are stored as they are read, so a bad one later in the
// array leaves the earlier ones changed.
void ReadFloats(float* out, std::size_t n, const json& j, ReadContext& ctx) {
    if (!j.is_array() || j.size() != n)
        Expected(fmt::format("an array of {} numbers", n), j, ctx);
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number())
            Expected(fmt::format("an array of {} numbers", n), j, ctx);
        out[i] = j[i].get<float>();
    }
}

void ReadColor(Rgba32& out, const json& j, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 255, so a colour without it is opaque.
            std::uint8_t channels[4] = {0, 0, 0, 255};
            bool ok = true;
            // Seven characters give three channels and nine give four. In "#FF8000" the pairs
            // yield 15 * 16 + 15 = 255, 8 * 16 + 0 = 128 and 0.
            for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                const int hi = HexDigit(s[1 + i * 2]);
                const int lo = HexDigit(s[2 + i * 2]);
                if (hi < 0 || lo < 0)
                    ok = false;
                else
                    channels[i] = static_cast<std::uint8_t>(hi * 16 + lo);
            }
            if (ok) {
                out = Rgba32{channels[0], channels[1], channels[2], channels[3]};
                return;
            }
        }
        ctx.Fail(fmt::format("'{}' is not a colour (\"#RRGGBB\" or \"#RRGGBBAA\")", s));
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        Expected("a colour [r, g, b(, a)] in 0..255", j, ctx);
    std::uint8_t channels[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < j.size(); ++i) {
        long long v = 0;
        ctx.PushIndex(i);
        ReadInteger(v, 0, 255, j[i], ctx);
        ctx.PopField();
        channels[i] = static_cast<std::uint8_t>(v);
    }
    out = Rgba32{channels[0], channels[1], channels[2], channels[3]};
}

// Returns true when `number` was read. False means only `name` is set and the caller has to look
// it up.
bool ReadEnumValue(long long& number, std::string& name, const json& j, ReadContext& ctx) {
    if (j.is_string()) {
        name = j.get<std::string>();
        return false;
    }
    ReadInteger(number, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), j,
                ctx);
    return true;
}

void FailUnknownEnumName(std::string_view name, std::string_view, const std::vector<std::string_view>& known,
                         ReadContext& ctx) {
    if (known.empty())
        ctx.Fail(fmt::format("'{}' is not a value of this enumeration (use its number)", name));
    ctx.Fail(fmt::format("'{}' is not one of {}", name, fmt::join(known, ", ")));
}

std::size_t ReadArraySize(const json& j, ReadContext& ctx) {
    if (!j.is_array())
        Expected("an array", j, ctx);
    return j.size();
}

// `i` must be below the size from ReadArraySize: indexing a const JSON array has no bounds check.
const json& ArrayElement(const json& j, std::size_t i) {
    return j[i];
}

void ReadRecord(void* record, void (*visit)(void*, FieldVisitor&), const json& j, ReadContext& ctx) {
    ReadFields(visit, record, j, ctx);
}

// Null gives an empty view. Otherwise the view points into `j`, so it must not outlive the JSON.
std::string_view ReadReferencePath(const json& j, ReadContext& ctx) {
    if (j.is_null())
        return {};
    if (!j.is_string())
        Expected("an object path (string) or null", j, ctx);
    return j.get_ref<const std::string&>();
}

std::string_view ReadAssetPath(const json& j, ReadContext& ctx) {
    if (j.is_null())
        return {};
    if (!j.is_string())
        Expected("an asset path (string) or null", j, ctx);
    return j.get_ref<const std::string&>();
}

// ---- writers

void WriteBool(bool v, JsonOut& out) {
    out = v;
}
void WriteInteger(long long v, JsonOut& out) {
    out = v;
}
void WriteUnsigned(unsigned long long v, JsonOut& out) {
    out = v;
}
void WriteDouble(double v, JsonOut& out) {
    out = v;
}
void WriteString(std::string_view v, JsonOut& out) {
    out = std::string(v);
}
void WriteFloats(const float* v, std::size_t n, JsonOut& out) {
    out = JsonOut::array();
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(v[i]);
}
void WriteColor(const Rgba32& c, JsonOut& out) {
    out = JsonOut::array({c.r, c.g, c.b, c.a});
}
void WriteArrayBegin(JsonOut& out) {
    out = JsonOut::array();
}
// Adds a null placeholder and returns it for the element's writer to fill. The next append may
// move the elements, so the reference must be used before that.
JsonOut& WriteArrayAppend(JsonOut& out) {
    out.push_back(nullptr);
    return out.back();
}
void WriteAssetPath(const Asset* asset, JsonOut& out) {
    if (asset == nullptr)
        out = nullptr;
    else
        out = asset->ResourcePath();
}
void WriteObjectPath(const Object* object, JsonOut& out, WriteContext& ctx) {
    if (object == nullptr)
        out = nullptr;
    else
        out = ctx.PathOf(object);
}

void WriteRecord(const void* record, void (*visit)(void*, FieldVisitor&), JsonOut& out, WriteContext& ctx) {
    struct Writer final : FieldVisitor {
        JsonOut* out;
        WriteContext* ctx;
        void Visit(std::string_view name, void* field, const FieldType& type) override {
            type.write(field, (*out)[std::string(name)], *ctx);
        }
    } writer;
    // Set first, so a record without fields becomes {} rather than null.
    out = JsonOut::object();
    writer.out = &out;
    writer.ctx = &ctx;
    visit(const_cast<void*>(record), writer);  // visiting does not modify; the visitor only reads
}

void CopyRecord(void* dst, const void* src, void (*visit)(void*, FieldVisitor&), CopyContext& ctx) {
    CopyFields(visit, dst, src, ctx);
}

}  // namespace detail

// ---- whole records

void ReadFields(void (*visit)(void*, FieldVisitor&), void* object, const json& j, ReadContext& ctx,
                std::span<const std::string_view> skipKeys) {
    if (!j.is_object())
        Expected("an object", j, ctx);
    struct Reader final : FieldVisitor {
        const json* source = nullptr;
        ReadContext* ctx = nullptr;
        // Counts the keys that found a field; the unknown-key check below is based on it.
        std::size_t matched = 0;
        void Visit(std::string_view name, void* field, const FieldType& type) override {
            auto it = source->find(name);
            if (it == source->end())
                return;  // the class default holds
            ++matched;
            ctx->PushField(name);
            type.read(field, *it, *ctx);
            ctx->PopField();
        }
    } reader;
    reader.source = &j;
    reader.ctx = &ctx;
    visit(object, reader);

    if (ctx.IgnoresUnknownKeys())
        return;
    std::size_t skipped = 0;
    for (std::string_view key : skipKeys)
        skipped += j.contains(key) ? 1 : 0;
    // When the counts add up, no key is left over and the names need no search. With 3 matched
    // fields plus "type" and "enabled", an object of 5 keys is done, while one of 6 has an unknown
    // key. This takes field names to be distinct and different from the skipped keys.
    if (reader.matched + skipped == j.size())
        return;

    // Some key named no field: find which, for the message.
    struct Names final : FieldVisitor {
        std::vector<std::string_view> names;
        void Visit(std::string_view name, void*, const FieldType&) override { names.push_back(name); }
    } names;
    // The known fields have already been stored by now, so an unknown key fails after the record
    // was changed.
    visit(object, names);
    for (const auto& [key, value] : j.items()) {
        const bool known = std::find(names.names.begin(), names.names.end(), key) != names.names.end() ||
                           std::find(skipKeys.begin(), skipKeys.end(), key) != skipKeys.end();
        if (!known) {
            ctx.PushField(key);
            ctx.Fail("unknown field");
        }
    }
}

// Only LoadError becomes a false return; other exceptions pass through. The context lives inside
// the try block, so a failed one is dropped with its paths.
bool ReadJson(void (*visit)(void*, FieldVisitor&), void* record, const json& j, const std::string& file,
              std::string* error, std::span<const std::string_view> skipKeys, UnknownKeys unknownKeys) {
    try {
        ReadContext ctx(file);
        ctx.SetIgnoreUnknownKeys(unknownKeys == UnknownKeys::Ignore);
        ReadFields(visit, record, j, ctx, skipKeys);
        // Object paths only mean something inside a scene or template file.
        if (!ctx.References().empty())
            ctx.Fail("only scenes and templates can refer to scene objects");
        return true;
    } catch (const LoadError& e) {
        if (error != nullptr)
            *error = e.what();
        return false;
    }
}

void CopyFields(void (*visit)(void*, FieldVisitor&), void* dst, const void* src, CopyContext& ctx) {
    // Both sides declare the same fields in the same order: collect the source's, then walk the
    // destination's. The buffer is reused so copying allocates nothing once warm.
    struct Collector final : FieldVisitor {
        std::vector<const void*>* fields = nullptr;
        void Visit(std::string_view, void* field, const FieldType&) override { fields->push_back(field); }
    };
    struct Copier final : FieldVisitor {
        const std::vector<const void*>* fields = nullptr;
        std::size_t begin = 0;
        std::size_t next = 0;
        CopyContext* ctx = nullptr;
        void Visit(std::string_view, void* field, const FieldType& type) override {
            // The source address is read out before copy runs, because a nested record grows the
            // same buffer and may reallocate it. That is also why entries are reached by index and
            // not through a kept element pointer.
            type.copy(field, (*fields)[begin + next++], *ctx);
        }
    };
    thread_local std::vector<const void*> buffer;
    const std::size_t begin = buffer.size();  // nested records push on top of the caller's entries
    Collector collector;
    collector.fields = &buffer;
    visit(const_cast<void*>(src), collector);
    Copier copier;
    copier.fields = &buffer;
    copier.begin = begin;
    copier.ctx = &ctx;
    visit(dst, copier);
    // Gives the buffer back as the caller left it. If an outer record has 3 fields in slots 0 to
    // 2, a nested one with 2 fields uses slots 3 and 4, then cuts back to 3, and the outer copy
    // carries on.
    buffer.resize(begin);
}

JsonOut FieldToJson(const void* field, const FieldType& type) {
    JsonOut out;
    WriteContext ctx;
    type.write(field, out, ctx);
    return out;
}

bool FieldFromJson(void* field, const FieldType& type, const nlohmann::json& value, std::string* error) {
    if (type.name == "reference") {
        if (error != nullptr)
            *error = "references are set by the data files";
        return false;
    }
    // Read into a scratch state first would need a value of the field's type; JSON of the old
    // value puts it back instead when the new one fails half-way (a list element, say).
    const JsonOut before = FieldToJson(field, type);
    ReadContext ctx("(edited)");
    try {
        type.read(field, value, ctx);
        return true;
    } catch (const LoadError& e) {
        if (error != nullptr)
            *error = e.what();
        ReadContext undo("(undo)");
        type.read(field, nlohmann::json::parse(before.dump()), undo);
        return false;
    }
}

}  // namespace engine

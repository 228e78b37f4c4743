#pragma once
// Designer curves: keys with a time, a value and in and out tangents, evaluated by cubic Hermite
// interpolation between neighbouring keys and held flat at the first and last value outside them.
//
// JSON form (as a designer field, or anywhere a curve is read): an array of keys in increasing
// time order, each either an object or a short array:
//   [ { "time": 0, "value": 0, "inTangent": 0, "outTangent": 2 },
//     [0.5, 1],              // [time, value]: both tangents 0
//     [1, 1, 0, 0] ]         // [time, value, inTangent, outTangent]
// Tangents are slopes (value per unit of time); missing ones read as 0.

#include "engine/core/Reflection.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    /// Slope arriving at the key from the left, and leaving it to the right.
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class Curve {
public:
    Curve() = default;
    /// Keys in any order; they are sorted by time, and of keys sharing a time the last one stays.
    explicit Curve(std::vector<Keyframe> keys);

    static Curve Constant(float value);
    /// A straight line from (t0, v0) to (t1, v1), flat outside it.
    static Curve Linear(float t0, float v0, float t1, float v1);

    /// The value at `t`. An empty curve reads 0 everywhere; NaN reads as the first key's value.
    float Evaluate(float t) const;

    /// Inserts a key in time order; a key already at that time is replaced.
    void AddKey(const Keyframe& key);
    const std::vector<Keyframe>& Keys() const { return m_Keys; }
    bool Empty() const { return m_Keys.empty(); }
    /// Time of the last key (0 for an empty curve).
    float EndTime() const { return m_Keys.empty() ? 0.0f : m_Keys.back().time; }

    /// Reads the JSON form above; nullopt with the reason (naming `file`) when it is broken.
    static std::optional<Curve> FromJson(const nlohmann::json& json, const std::string& file,
                                         std::string* error);
    /// Reads through a designer-data context, so errors name the file, object and field.
    static Curve Read(const nlohmann::json& json, ReadContext& ctx);
    void Write(JsonOut& out) const;

    friend bool operator==(const Curve&, const Curve&) = default;

private:
    std::vector<Keyframe> m_Keys;  // strictly increasing times
};

/// Curves are designer fields: `v("m_ScaleCurve", m_ScaleCurve);`.
template <>
struct FieldTraits<Curve> {
    static constexpr std::string_view Name() { return "Curve"; }
    static void Read(void* f, const nlohmann::json& j, ReadContext& c) {
        *static_cast<Curve*>(f) = Curve::Read(j, c);
    }
    static void Write(const void* f, JsonOut& o, WriteContext&) { static_cast<const Curve*>(f)->Write(o); }
    static void Copy(void* d, const void* s, CopyContext&) {
        *static_cast<Curve*>(d) = *static_cast<const Curve*>(s);
    }
};

}  // namespace engine

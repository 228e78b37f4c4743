/*
 * Keeps keys sorted by strictly increasing time and evaluates the cubic between the two keys
 * around a given time. Evaluate depends on that order to search by bisection and to divide by the
 * gap between neighbours, so each way of adding keys preserves it: AddKey replaces a key of equal
 * time, and Read rejects one that does not come later.
 */
#include "engine/anim/Curve.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

using json = nlohmann::json;

// Once sorted, each key lands at the end or replaces the last one. Keys (1, 5), (0, 2), (1, 7),
// given as time and value, end up as (0, 2), (1, 7).
Curve::Curve(std::vector<Keyframe> keys) {
    // Stable, so that of equal times the later key wins when AddKey replaces.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    for (const Keyframe& key : keys)
        AddKey(key);
}

// A single key is both first and last, so Evaluate returns its value at once for every time.
Curve Curve::Constant(float value) {
    return Curve({Keyframe{0.0f, value, 0.0f, 0.0f}});
}

// Giving both ends the line's own slope makes the cubic collapse to a straight line: (0, 0) to (2,
// 6) has slope 3 and reads 3 at time 1. With equal times the slope is 0, which avoids dividing by
// zero, and the second key replaces the first, leaving the constant v1.
Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

void Curve::AddKey(const Keyframe& key) {
    // Finds the first key that is not earlier than the new one, which is either the key to
    // replace, tangents included, or the place to insert before.
    auto it = std::lower_bound(m_Keys.begin(), m_Keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != m_Keys.end() && it->time == key.time)
        *it = key;
    else
        m_Keys.insert(it, key);
}

float Curve::Evaluate(float t) const {
    if (m_Keys.empty())
        return 0.0f;
    // Written so that NaN falls into the first branch.
    if (!(t > m_Keys.front().time))
        return m_Keys.front().value;
    // Including equality here guarantees that the search below finds a key after t, so `next` is
    // never the end; the test before it guarantees a predecessor.
    if (t >= m_Keys.back().time)
        return m_Keys.back().value;
    // First key after t; its predecessor starts the segment.
    const auto next = std::upper_bound(m_Keys.begin(), m_Keys.end(), t,
                                       [](float value, const Keyframe& k) { return value < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float dt = b.time - a.time;
    const float s = (t - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // The Hermite weights for s from 0 to 1. Tangents are slopes per unit of time, so they are
    // multiplied by dt to fit s. From value 0 at time 0 with out tangent 2, to value 1 at time 0.5
    // with in tangent 0, time 0.25 gives s = 0.5 and 0.125 * 0.5 * 2 + 0.5 * 1 = 0.625.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

// Appends straight to m_Keys, since the order test in the loop does the work of AddKey. An empty
// array is accepted and gives an empty curve.
Curve Curve::Read(const json& j, ReadContext& ctx) {
    if (!j.is_array())
        ctx.Fail("expected a curve: an array of keys");
    Curve curve;
    curve.m_Keys.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        const json& k = j[i];
        ctx.PushIndex(i);
        Keyframe key;
        // Puts the component's name on the path only when it fails, so the normal route needs no
        // matching pop.
        auto number = [&](const json& v, const char* name) {
            if (!v.is_number()) {
                ctx.PushField(name);
                ctx.Fail("expected a number");
            }
            return v.get<float>();
        };
        if (k.is_array()) {
            if (k.size() != 2 && k.size() != 4)
                ctx.Fail("expected [time, value] or [time, value, inTangent, outTangent]");
            key.time = number(k[0], "time");
            key.value = number(k[1], "value");
            if (k.size() == 4) {
                key.inTangent = number(k[2], "inTangent");
                key.outTangent = number(k[3], "outTangent");
            }
        } else if (k.is_object()) {
            for (const auto& [name, value] : k.items()) {
                if (name == "time")
                    key.time = number(value, "time");
                else if (name == "value")
                    key.value = number(value, "value");
                else if (name == "inTangent")
                    key.inTangent = number(value, "inTangent");
                else if (name == "outTangent")
                    key.outTangent = number(value, "outTangent");
                else {
                    ctx.PushField(name);
                    ctx.Fail("unknown key (time, value, inTangent or outTangent)");
                }
            }
            // Tested after the loop, so an unknown key is reported before a missing one. Tangents
            // may be absent and then stay 0.
            if (!k.contains("time") || !k.contains("value"))
                ctx.Fail("a key needs a \"time\" and a \"value\"");
        } else {
            ctx.Fail("expected a key: an object or an array of numbers");
        }
        // Out of order or doubled times are typos in a designer file; a silent sort would hide them.
        if (!curve.m_Keys.empty() && !(key.time > curve.m_Keys.back().time))
            ctx.Fail(fmt::format("key time {} does not come after the previous key's {}", key.time,
                                 curve.m_Keys.back().time));
        curve.m_Keys.push_back(key);
        ctx.PopField();
    }
    return curve;
}

// Wraps Read for callers without a context of their own. `error` may be null and is left alone on
// success.
std::optional<Curve> Curve::FromJson(const json& j, const std::string& file, std::string* error) {
    try {
        ReadContext ctx(file);
        return Read(j, ctx);
    } catch (const LoadError& e) {
        if (error != nullptr)
            *error = e.what();
        return std::nullopt;
    }
}

// Writes every key in the long form with both tangents, whichever form it was read from; Read
// accepts the result.
void Curve::Write(JsonOut& out) const {
    out = JsonOut::array();
    for (const Keyframe& k : m_Keys) {
        JsonOut key = JsonOut::object();
        key["time"] = k.time;
        key["value"] = k.value;
        key["inTangent"] = k.inTangent;
        key["outTangent"] = k.outTangent;
        out.push_back(std::move(key));
    }
}

}  // namespace engine

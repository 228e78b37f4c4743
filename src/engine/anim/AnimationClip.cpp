/*
 * Turns a JSON description into a clip of tracks and samples those tracks into node poses.
 * FromJson checks the top level, has ReadTrack check and read each track, and BuildChannel turns
 * the keys into one curve per axis. Errors anywhere below leave as a LoadError, which FromJson
 * catches and turns into a null result with a message. The context's push and pop calls follow the
 * reading position, so they must stay paired on every path that succeeds.
 */
#include "engine/anim/AnimationClip.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

using json = nlohmann::json;

// Takes the time as given: wrapping or clamping it to the clip's length is up to the caller, as
// Animator::Sample does.
Vec3 AnimationClip::Track::Sample(float time) const {
    return Vec3(channels[0].Evaluate(time), channels[1].Evaluate(time), channels[2].Evaluate(time));
}

void AnimationClip::Track::Apply(float time, NodePose& pose) const {
    const Vec3 v = Sample(time);
    switch (property) {
        case AnimatedProperty::Position:
            pose.position = v;
            break;
        case AnimatedProperty::Rotation:
            // Angles are interpolated first and converted afterwards. Keys turned into quaternions
            // up front would make 0 and 360 degrees the same orientation, and the turn between
            // them would be lost.
            pose.rotation = math::FromEulerDegrees(v);
            break;
        case AnimatedProperty::Scale:
            pose.scale = v;
            break;
    }
}

namespace {

float ReadNumber(const json& j, ReadContext& ctx) {
    float v = 0.0f;
    FieldTypeOf<float>().read(&v, j, ctx);
    return v;
}

/// One channel's keys with tangents: linear keys get the slope of each side (a Hermite segment
/// whose tangents equal its chord is a straight line), smooth keys the slope across both
/// neighbours.
Curve BuildChannel(const std::vector<float>& times, const std::vector<float>& values, bool smooth) {
    const std::size_t n = times.size();
    std::vector<Keyframe> keys(n);
    // Divides by the time between two keys, which ReadTrack keeps above zero by demanding strictly
    // increasing times.
    auto slope = [&](std::size_t a, std::size_t b) {
        return (values[b] - values[a]) / (times[b] - times[a]);
    };
    for (std::size_t i = 0; i < n; ++i) {
        Keyframe& k = keys[i];
        k.time = times[i];
        k.value = values[i];
        // With values -40, 40, -40 at 0, 0.3 and 0.6 s, the smooth middle key gets slope(0, 2) = 0
        // and eases through its peak. The linear one arrives at about 267 per second and leaves at
        // about -267, a sharp corner. A single key gets flat tangents either way.
        if (smooth) {
            const float t = (i == 0 || i + 1 == n) ? 0.0f : slope(i - 1, i + 1);
            k.inTangent = k.outTangent = t;
        } else {
            k.inTangent = i > 0 ? slope(i - 1, i) : 0.0f;
            k.outTangent = i + 1 < n ? slope(i, i + 1) : 0.0f;
        }
    }
    return Curve(std::move(keys));
}

AnimationClip::Track ReadTrack(const json& j, ReadContext& ctx) {
    if (!j.is_object())
        ctx.Fail("expected a track: an object with \"path\", \"property\" and \"keys\"");
    // Unknown keys are errors, so a misspelt optional key such as "interpolation" is reported
    // instead of quietly falling back to the default.
    for (const auto& [key, value] : j.items()) {
        if (key != "path" && key != "property" && key != "interpolation" && key != "keys") {
            ctx.PushField(key);
            ctx.Fail("unknown key (path, property, interpolation or keys)");
        }
    }
    AnimationClip::Track track;
    if (!j.contains("path"))
        ctx.Fail("a track needs a \"path\" (\"\" for the animated object itself)");
    ctx.PushField("path");
    FieldTypeOf<std::string>().read(&track.path, j["path"], ctx);
    ctx.PopField();

    ctx.PushField("property");
    std::string property;
    if (!j.contains("property"))
        ctx.Fail("missing: one of position, rotation or scale");
    FieldTypeOf<std::string>().read(&property, j["property"], ctx);
    if (property == "position")
        track.property = AnimatedProperty::Position;
    else if (property == "rotation")
        track.property = AnimatedProperty::Rotation;
    else if (property == "scale")
        track.property = AnimatedProperty::Scale;
    else
        ctx.Fail(fmt::format("'{}' is not one of position, rotation, scale", property));
    ctx.PopField();

    bool smooth = false;
    if (j.contains("interpolation")) {
        ctx.PushField("interpolation");
        std::string mode;
        FieldTypeOf<std::string>().read(&mode, j["interpolation"], ctx);
        if (mode == "smooth")
            smooth = true;
        else if (mode != "linear")
            ctx.Fail(fmt::format("'{}' is not one of linear, smooth", mode));
        ctx.PopField();
    }

    ctx.PushField("keys");
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
        ctx.Fail("expected an array of one or more keys [time, x, y, z]");
    const json& keys = j["keys"];
    std::vector<float> times;
    std::array<std::vector<float>, 3> values;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ctx.PushIndex(i);
        const json& k = keys[i];
        if (!k.is_array() || k.size() != 4)
            ctx.Fail("expected a key [time, x, y, z]");
        const float time = ReadNumber(k[0], ctx);
        if (time < 0.0f)
            ctx.Fail(fmt::format("key time {} is before 0", time));
        // Equal times fail as well as decreasing ones, and the negated comparison also refuses
        // NaN.
        if (!times.empty() && !(time > times.back()))
            ctx.Fail(
                fmt::format("key time {} does not come after the previous key's {}", time, times.back()));
        times.push_back(time);
        // Element 0 of a key is its time, so axis c is read from element c + 1. The three value
        // lists stay as long as `times`.
        for (int c = 0; c < 3; ++c)
            values[static_cast<std::size_t>(c)].push_back(
                ReadNumber(k[static_cast<std::size_t>(c) + 1], ctx));
        ctx.PopField();
    }
    ctx.PopField();
    // Curves are built after the loop because a key's tangents may need the key that follows it.
    for (std::size_t c = 0; c < 3; ++c)
        track.channels[c] = BuildChannel(times, values[c], smooth);
    return track;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const json& j, const std::string& file,
                                                       std::string* error) {
    try {
        ReadContext ctx(file);
        if (!j.is_object())
            ctx.Fail("expected a clip: an object with \"tracks\"");
        for (const auto& [key, value] : j.items()) {
            if (key != "length" && key != "tracks") {
                ctx.PushField(key);
                ctx.Fail("unknown key (length or tracks)");
            }
        }
        auto clip = std::make_shared<AnimationClip>();
        ctx.PushField("tracks");
        if (!j.contains("tracks") || !j["tracks"].is_array())
            ctx.Fail("expected an array of tracks");
        const json& tracks = j["tracks"];
        float lastKey = 0.0f;
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            ctx.PushIndex(i);
            Track track = ReadTrack(tracks[i], ctx);
            // Two tracks for one property of one node would overwrite each other when sampled, the
            // later one winning, so the clip is refused.
            for (const Track& other : clip->m_Tracks) {
                if (other.path == track.path && other.property == track.property)
                    ctx.Fail(fmt::format("node '{}' has this property keyed twice", track.path));
            }
            // All three channels are built from the same key times, so the first one's end stands
            // for the track.
            lastKey = std::max(lastKey, track.channels[0].EndTime());
            clip->m_Tracks.push_back(std::move(track));
            ctx.PopField();
        }
        ctx.PopField();

        // Keys ending at 0.6 s give 0.6; no tracks, or keys at 0 alone, give 1. The length must
        // stay above zero because the animator divides by it.
        clip->m_Length = lastKey > 0.0f ? lastKey : 1.0f;
        if (j.contains("length")) {
            ctx.PushField("length");
            const float length = ReadNumber(j["length"], ctx);
            if (!(length > 0.0f))
                ctx.Fail(fmt::format("a clip's length must be above 0, got {}", length));
            // A longer length is allowed: keys ending at 0.6 s fit a length of 1 but not one of
            // 0.5.
            if (length < lastKey)
                ctx.Fail(fmt::format("{} s is shorter than the last key at {} s", length, lastKey));
            clip->m_Length = length;
            ctx.PopField();
        }
        return clip;
    } catch (const LoadError& e) {
        // The partly filled clip was local to the try block and is already released, so callers
        // get a complete clip or none.
        if (error != nullptr)
            *error = e.what();
        return nullptr;
    }
}

}  // namespace engine

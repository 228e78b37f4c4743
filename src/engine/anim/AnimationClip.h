#pragma once
// An animation clip: tracks that key the local position, rotation or scale of nodes below the
// animated object, found by '/'-separated path ("ArmL", "Body/Head"; "" is the object itself).
// Models made of primitives animate this way, without skinning.
//
// JSON form ("animations/RunnerRun.json"):
//   { "length": 0.6,
//     "tracks": [
//       { "path": "ArmL", "property": "rotation", "interpolation": "smooth",
//         "keys": [[0, -40, 0, 0], [0.3, 40, 0, 0], [0.6, -40, 0, 0]] } ] }
// Keys are [time, x, y, z] in increasing time order. Positions are local units, scales factors,
// rotations Euler degrees (applied z, then x, then y) interpolated per angle, so a key from 0 to
// 360 spins a whole turn. "interpolation" is "linear" (the default) or "smooth" (tangents from
// the neighbouring keys, flat at the first and last key). "length" defaults to the last key's
// time, or 1 s when every key sits at 0 (a held pose); keys may not lie beyond it.

#include "engine/anim/Curve.h"
#include "engine/core/Assets.h"
#include "engine/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatedProperty { Position, Rotation, Scale };

/// The local placement of one node, as clips sample and blend it.
struct NodePose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
};

class AnimationClip final : public Asset {
public:
    struct Track {
        std::string path;
        AnimatedProperty property = AnimatedProperty::Position;
        std::array<Curve, 3> channels;  // x, y, z (Euler degrees for rotations)

        Vec3 Sample(float time) const;
        /// Writes this track's property of `pose` at `time`.
        void Apply(float time, NodePose& pose) const;
    };

    template <class Self>
    static std::shared_ptr<Asset> LoadAs(std::string_view resourcePath, std::string* error) {
        return LoadJsonAsset<AnimationClip>(resourcePath, error);
    }
    /// nullptr with the reason (naming `file`) when the description is broken.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& json, const std::string& file,
                                                   std::string* error);

    /// Seconds; always above 0.
    float Length() const { return m_Length; }
    const std::vector<Track>& Tracks() const { return m_Tracks; }

private:
    float m_Length = 1.0f;
    std::vector<Track> m_Tracks;
};

}  // namespace engine

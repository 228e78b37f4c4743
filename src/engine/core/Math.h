#pragma once
// Vector types and the rotation conventions every part of the game relies on:
// y up, x right, +z forward (left-handed); Euler degrees applied z, then x, then y.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// A colour of four 8-bit channels.
struct Rgba32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    /// Channels divided by 255, for shaders and colour maths.
    Vec4 ToVec4() const { return Vec4(r, g, b, a) / 255.0f; }
    static Rgba32 FromVec4(const Vec4& c);
    friend bool operator==(const Rgba32&, const Rgba32&) = default;
};

namespace math {

inline constexpr Vec3 Forward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 Right{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 Up{0.0f, 1.0f, 0.0f};

inline Quat Identity() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

/// Rotation from Euler degrees: z first, then x, then y (q = qy * qx * qz).
Quat FromEulerDegrees(const Vec3& degrees);

/// Euler degrees (each in [0, 360)) that FromEulerDegrees turns back into `q`.
Vec3 ToEulerDegrees(const Quat& q);

/// Rotation that maps +z onto `forward` with y turned towards `up`. A zero `forward` gives
/// the identity; a `forward` parallel to `up` picks another up so the result stays defined.
Quat LookRotation(const Vec3& forward, const Vec3& up = Up);

/// Angle-axis rotation in degrees around `axis`.
Quat AngleAxisDegrees(float degrees, const Vec3& axis);

/// True when every component is within `epsilon` of the other's.
bool ApproxEqual(const Vec3& a, const Vec3& b, float epsilon = 1e-5f);
/// True when both rotate every vector the same way (q and -q count as equal).
bool ApproxEqual(const Quat& a, const Quat& b, float epsilon = 1e-5f);

}  // namespace math
}  // namespace engine

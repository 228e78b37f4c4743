/*
 * Pins down the rotation conventions that the math functions share: which way positive angles
 * turn, the order in which Euler angles combine, and that converting to angles and back keeps the
 * rotation. Results are compared with a tolerance, as the trigonometry is not exact.
 */
#include "engine/core/Math.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct RotationCase {
    const char* name;
    Quat rotation;
    Vec3 input;
    Vec3 expected;
};

TEST(MathTest, RotationsFollowTheLeftHandedFrame) {
    // The last two rows have no unique answer from geometry alone: looking straight up is parallel
    // to the up axis, and a zero vector has no direction.
    const RotationCase cases[] = {
        {"yaw +90 turns forward into right", math::FromEulerDegrees({0, 90, 0}), math::Forward, math::Right},
        {"yaw -90 turns forward into left", math::FromEulerDegrees({0, -90, 0}), math::Forward, -math::Right},
        {"pitch +90 turns forward into down", math::FromEulerDegrees({90, 0, 0}), math::Forward, -math::Up},
        {"roll +90 turns right into up", math::FromEulerDegrees({0, 0, 90}), math::Right, math::Up},
        {"look towards +x has forward +x", math::LookRotation({1, 0, 0}), math::Forward, math::Right},
        {"look towards +x keeps up", math::LookRotation({1, 0, 0}), math::Up, math::Up},
        {"look towards -z turns right into left", math::LookRotation({0, 0, -1}), math::Right, -math::Right},
        {"look straight up stays defined", math::LookRotation({0, 1, 0}), math::Forward, math::Up},
        {"zero look is the identity", math::LookRotation({0, 0, 0}), math::Forward, math::Forward},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(math::ApproxEqual(c.rotation * c.input, c.expected, 1e-5f)) << c.name;
    }
}

TEST(MathTest, EulerOrderIsZThenXThenY) {
    const Vec3 degrees{30, 45, 60};
    // The rightmost factor acts first, so this turns about z by 60, then x by 30, then y by 45.
    // Three different angles make a swapped axis or order show up.
    const Quat expected = math::AngleAxisDegrees(45, math::Up) * math::AngleAxisDegrees(30, math::Right) *
                          math::AngleAxisDegrees(60, math::Forward);
    EXPECT_TRUE(math::ApproxEqual(math::FromEulerDegrees(degrees), expected));
}

TEST(MathTest, EulerRoundTrips) {
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 5, 181}, {89, 45, 0}};
    for (const Vec3& d : cases) {
        const Quat q = math::FromEulerDegrees(d);
        // Compares rotations, not angles, since several triples describe one rotation: a pitch of
        // 350 equals -10. The 89 degree pitch sits just short of the pole, where yaw and roll
        // become the same turn.
        EXPECT_TRUE(math::ApproxEqual(math::FromEulerDegrees(math::ToEulerDegrees(q)), q, 1e-4f))
            << d.x << "," << d.y << "," << d.z;
    }
}

}  // namespace
}  // namespace engine

#pragma once
// The engine-wide random generator. One sequence for the whole game, so a seed (--seed)
// reproduces a run. The generator and every mapping on top of it are our own fixed
// arithmetic, so a seed gives the same numbers on every platform and standard library.
// Meant for the main thread.

#include <cstdint>

namespace engine {

class Random {
public:
    Random() = delete;

    /// Restarts the sequence; the same seed always gives the same sequence.
    static void Seed(std::uint64_t seed);
    /// The seed of the current sequence. Without a Seed call, the first use picks one from
    /// std::random_device; logging this value lets such a run be repeated.
    static std::uint64_t CurrentSeed();

    /// Uniform in [0, 1], both ends included: one of 2^24 + 1 evenly spaced values.
    static float Value();
    /// Uniform between `min` and `max`, both included (either order).
    static float Range(float min, float max);
    /// Uniform in [min, maxExclusive); `min` when maxExclusive <= min.
    static int Range(int min, int maxExclusive);
};

}  // namespace engine

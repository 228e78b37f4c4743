#include "engine/core/Random.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <random>

namespace engine {
namespace {

struct RandomState {
    std::mt19937_64 engine;
    std::uint64_t seed = 0;
    bool seeded = false;
};

RandomState& State() {
    static RandomState state;
    return state;
}

std::uint64_t SeedFromDevice() {
    try {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (...) {
        // No entropy source: the clock still gives a different run each time.
        return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
}

std::mt19937_64& Engine() {
    RandomState& state = State();
    if (!state.seeded) {
        Random::Seed(SeedFromDevice());
    }
    return state.engine;
}

// Uniform in [0, count) by rejection, without the standard distributions: their results are
// implementation-defined, and replays need the same numbers everywhere.
std::uint64_t Below(std::uint64_t count) {
    std::mt19937_64& engine = Engine();
    const std::uint64_t rejectFrom =
        std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % count;
    std::uint64_t draw = engine();
    while (draw >= rejectFrom) {
        draw = engine();
    }
    return draw % count;
}

// Floats have 24 significant bits, so steps of 2^-24 are exact everywhere in [0, 1].
constexpr std::uint32_t kGridSteps = 1u << 24;

}  // namespace

void Random::Seed(std::uint64_t seed) {
    RandomState& state = State();
    state.engine.seed(seed);
    state.seed = seed;
    state.seeded = true;
}

std::uint64_t Random::CurrentSeed() {
    Engine();
    return State().seed;
}

float Random::Value() {
    return static_cast<float>(Below(std::uint64_t{kGridSteps} + 1)) / static_cast<float>(kGridSteps);
}

float Random::Range(float min, float max) {
    const float t = Value();
    // Weighted this way, t = 0 gives exactly min and t = 1 exactly max; the clamp keeps
    // rounding in between from stepping outside.
    const float value = min * (1.0f - t) + max * t;
    return std::clamp(value, std::min(min, max), std::max(min, max));
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) {
        return min;
    }
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(Below(span)));
}

}  // namespace engine

#include "engine/core/Time.h"

#include <atomic>
#include <chrono>

namespace engine::Time {
namespace {

using Clock = std::chrono::steady_clock;

struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    // Sums run in double: a float sum of 1/60 steps drifts visibly within an hour of play.
    double time = 0.0;
    double unscaledTime = 0.0;
    int frameCount = 0;
    // Steady-clock ticks at the last Reset; atomic so other threads may read.
    std::atomic<Clock::rep> start{Clock::now().time_since_epoch().count()};
};

TimeState& State() {
    static TimeState state;
    return state;
}

// Rejects negatives and NaN alike (NaN fails every comparison).
float NonNegative(float value) {
    return value > 0.0f ? value : 0.0f;
}

}  // namespace

float DeltaTime() {
    return State().deltaTime;
}
float UnscaledDeltaTime() {
    return State().unscaledDeltaTime;
}
float TimeScale() {
    return State().timeScale;
}
void SetTimeScale(float scale) {
    State().timeScale = NonNegative(scale);
}
float Time() {
    return static_cast<float>(State().time);
}
float UnscaledTime() {
    return static_cast<float>(State().unscaledTime);
}

float RealtimeSinceStartup() {
    const Clock::duration elapsed =
        Clock::now().time_since_epoch() - Clock::duration(State().start.load(std::memory_order_relaxed));
    return std::chrono::duration<float>(elapsed).count();
}

int FrameCount() {
    return State().frameCount;
}

void Reset() {
    TimeState& state = State();
    state.deltaTime = 0.0f;
    state.unscaledDeltaTime = 0.0f;
    state.timeScale = 1.0f;
    state.time = 0.0;
    state.unscaledTime = 0.0;
    state.frameCount = 0;
    state.start.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
}

void BeginFrame(float unscaledDelta) {
    TimeState& state = State();
    const float delta = NonNegative(unscaledDelta);
    ++state.frameCount;
    state.unscaledDeltaTime = delta;
    state.deltaTime = delta * state.timeScale;
    state.unscaledTime += static_cast<double>(delta);
    state.time += static_cast<double>(state.deltaTime);
}

}  // namespace engine::Time

#pragma once
// Frame time as the game reads it. A namespace rather than a class with static members,
// because a class may not have a member named after itself and the scaled clock is
// Time::Time(). Meant for the main thread; RealtimeSinceStartup() may be read from any thread.

namespace engine::Time {

/// Seconds the current frame advances the game by: the unscaled delta times the time scale
/// in effect when the frame began.
float DeltaTime();
/// Seconds the current frame took, before scaling.
float UnscaledDeltaTime();

/// Multiplies every later frame's delta; 1 by default. Negative (or NaN) scales become 0.
/// A change takes effect from the next frame on.
float TimeScale();
void SetTimeScale(float scale);

/// Scaled seconds since Reset, summed over frames.
float Time();
/// Unscaled seconds since Reset, summed over frames.
float UnscaledTime();
/// Wall-clock seconds since Reset (since first use if never reset), from the steady clock;
/// advances between frames and ignores the time scale.
float RealtimeSinceStartup();
/// Frames begun since Reset: 0 before the first frame, 1 during it.
int FrameCount();

// ---- Engine side: for the application's frame loop only ----------------------------------

/// Back to the start: no frames, zero times, time scale 1, and the real-time clock restarts.
void Reset();
/// Starts a frame that took `unscaledDelta` seconds (negative or NaN counts as 0).
void BeginFrame(float unscaledDelta);

}  // namespace engine::Time

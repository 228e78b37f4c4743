/*
 * Feeds hand-picked deltas to the engine's static clock and checks the frame count, the scaled and
 * unscaled times and the scale. The clock is shared by the whole process, so the fixture resets it
 * before and after each test. Frame times move only through BeginFrame, while the realtime reading
 * follows an actual clock.
 */
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace engine {
namespace {

class TimeTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    void TearDown() override { Time::Reset(); }
};

TEST_F(TimeTest, FramesAccumulateScaledAndUnscaledTime) {
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_EQ(Time::TimeScale(), 1.0f);

    Time::BeginFrame(0.5f);
    EXPECT_EQ(Time::FrameCount(), 1);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.5f);

    // The new scale applies from the next frame on, not to the one already running.
    Time::SetTimeScale(2.0f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.5f);
    // A real delta of 0.25 at scale 2 gives a scaled delta of 0.5.
    Time::BeginFrame(0.25f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.25f);

    Time::SetTimeScale(0.0f);
    Time::BeginFrame(1.0f);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.0f);

    EXPECT_EQ(Time::FrameCount(), 3);
    // Scaled: 0.5 * 1 + 0.25 * 2 + 1 * 0 = 1. Unscaled: 0.5 + 0.25 + 1 = 1.75.
    EXPECT_FLOAT_EQ(Time::Time(), 1.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledTime(), 1.75f);
}

TEST_F(TimeTest, InvalidScalesAndDeltasCountAsZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares false with everything, so a bare "less than zero" test would let it through.
    for (float scale : {-1.0f, -0.001f, nan}) {
        Time::SetTimeScale(scale);
        EXPECT_EQ(Time::TimeScale(), 0.0f) << scale;
    }
    Time::SetTimeScale(1.0f);
    for (float delta : {-0.5f, nan}) {
        Time::BeginFrame(delta);
        EXPECT_EQ(Time::UnscaledDeltaTime(), 0.0f) << delta;
        EXPECT_EQ(Time::DeltaTime(), 0.0f) << delta;
    }
    EXPECT_EQ(Time::Time(), 0.0f);
    // Frames with a bad delta still count; only their time is dropped.
    EXPECT_EQ(Time::FrameCount(), 2);
}

TEST_F(TimeTest, LongRunsDoNotDrift) {
    // An hour at 60 frames a second.
    for (int i = 0; i < 60 * 3600; ++i) {
        Time::BeginFrame(1.0f / 60.0f);
    }
    // Near 3600 neighbouring floats lie about 0.00024 apart, so adding 1/60 to a float sum 216,000
    // times can stray well past this tolerance.
    EXPECT_NEAR(Time::Time(), 3600.0f, 0.01f);
    EXPECT_EQ(Time::FrameCount(), 60 * 3600);
}

TEST_F(TimeTest, ResetStartsOver) {
    Time::SetTimeScale(3.0f);
    Time::BeginFrame(1.0f);
    Time::Reset();
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Time::Time(), 0.0f);
    EXPECT_EQ(Time::UnscaledTime(), 0.0f);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_EQ(Time::UnscaledDeltaTime(), 0.0f);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_LT(Time::RealtimeSinceStartup(), 1.0f);
}

TEST_F(TimeTest, RealtimeFollowsTheClockNotTheFrames) {
    // Frames claiming far more time than passed leave real time alone.
    Time::BeginFrame(100.0f);
    Time::SetTimeScale(0.0f);
    const float before = Time::RealtimeSinceStartup();
    EXPECT_LT(before, 50.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const float after = Time::RealtimeSinceStartup();
    // The sleep lasts at least 30 ms; the missing millisecond leaves room for float rounding.
    EXPECT_GE(after - before, 0.029f);
    EXPECT_LT(after, 50.0f);

    Time::Reset();
    EXPECT_LT(Time::RealtimeSinceStartup(), after);
}

}  // namespace
}  // namespace engine

#include "engine/platform/FramePacer.h"

#include <gtest/gtest.h>

#include <random>

namespace engine::test {
namespace {

// Ten seconds of a display waking the loop `hz` times a second, each wake-up up to `jitterMs`
// early or late: the frames the pacer lets through.
int FramesInTenSeconds(double hz, int rate, double jitterMs) {
    FramePacer pacer;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-jitterMs, jitterMs);
    int frames = 0;
    const int wakeUps = static_cast<int>(hz * 10.0);
    for (int i = 0; i < wakeUps; ++i) {
        const double nowMs = 1000.0 + i * 1000.0 / hz + jitter(random);
        if (pacer.IsDue(nowMs, rate))
            ++frames;
    }
    return frames;
}

TEST(FramePacerTest, HoldsTheTargetRateOnDisplaysAtOrAboveItAndEveryFrameBelowIt) {
    struct Case {
        double hz;
        int rate;
        double jitterMs;
        int frames;
    };
    const Case cases[] = {
        {60.0, 60, 0.0, 600},  {60.0, 60, 2.0, 600},  // no frame dropped for arriving a little early
        {120.0, 60, 1.0, 600}, {144.0, 60, 1.0, 600}, {90.0, 60, 1.0, 600},
        {75.0, 60, 1.0, 600},  {240.0, 30, 1.0, 300},
        {30.0, 60, 1.0, 300},  // a slower display: every wake-up is a frame
        {120.0, 0, 1.0, 1200},  // no target: every wake-up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz, target " << c.rate << ", jitter " << c.jitterMs << " ms");
        EXPECT_NEAR(FramesInTenSeconds(c.hz, c.rate, c.jitterMs), c.frames, 2);
    }
}

TEST(FramePacerTest, AfterAStallTheScheduleRestartsInsteadOfCatchingUp) {
    FramePacer pacer;
    double now = 0.0;
    for (int i = 0; i < 10; ++i, now += 1000.0 / 120.0)
        pacer.IsDue(now, 60);
    // A hidden page: no wake-ups for two seconds, then a 120 Hz display again.
    now += 2000.0;
    int frames = 0;
    for (int i = 0; i < 12; ++i, now += 1000.0 / 120.0)
        frames += pacer.IsDue(now, 60) ? 1 : 0;
    EXPECT_EQ(frames, 6) << "a tenth of a second at 60 per second, no burst of missed frames";
}

}  // namespace
}  // namespace engine::test

// The adaptive render scale against recorded frame-time series: it settles where frames fit,
// ignores a lone hitch, never changes more than once a second, and does not swing back and forth
// when frames are fast and slow in turns.

#include "engine/render/RenderScale.h"
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace engine {
namespace {

constexpr float kTarget = 1.0f / 60.0f;

struct Change {
    double at;  // seconds into the series
    float scale;
};

// Plays `seconds` of frames whose durations `frameAt(t)` gives and records every change.
std::vector<Change> Play(RenderScale& scale, double seconds, const std::function<float(double)>& frameAt) {
    std::vector<Change> changes;
    double t = 0.0;
    while (t < seconds) {
        const float dt = frameAt(t);
        t += static_cast<double>(dt);
        if (scale.AddFrame(dt, kTarget))
            changes.push_back({t, scale.Scale()});
    }
    return changes;
}

RenderScale PhoneScale() {
    RenderScale scale;
    RenderScaleSettings settings;
    settings.maxPixelRatio = 2.0f;
    settings.minPixelRatio = 1.0f;
    settings.step = 0.1f;
    scale.Configure(settings);
    scale.SetPixelsPerPoint(3.0f);
    return scale;
}

void ExpectAtMostOncePerSecond(const std::vector<Change>& changes) {
    for (std::size_t i = 1; i < changes.size(); ++i)
        EXPECT_GE(changes[i].at - changes[i - 1].at, static_cast<double>(RenderScale::kWindowSeconds) - 1e-3)
            << "changes " << i - 1 << " and " << i;
}

TEST(RenderScale, CapsThePixelRatioAndKeepsTheMinimumBelowTheCap) {
    RenderScale scale = PhoneScale();
    EXPECT_NEAR(scale.Scale(), 2.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(scale.MinScale(), 1.0f / 3.0f, 1e-5f);
    // A screen of one pixel per point is never drawn above its own size, nor below it.
    scale.SetPixelsPerPoint(1.0f);
    EXPECT_FLOAT_EQ(scale.Scale(), 1.0f);
    EXPECT_FLOAT_EQ(scale.MinScale(), 1.0f);
    // A minimum above the cap gives way to the cap.
    RenderScaleSettings settings;
    settings.maxPixelRatio = 1.0f;
    settings.minPixelRatio = 1.6f;
    scale.Configure(settings);
    scale.SetPixelsPerPoint(2.0f);
    EXPECT_FLOAT_EQ(scale.MaxScale(), 0.5f);
    EXPECT_FLOAT_EQ(scale.MinScale(), 0.5f);
}

TEST(RenderScale, SteadyFastFramesKeepTheMaximum) {
    RenderScale scale = PhoneScale();
    const float start = scale.Scale();
    EXPECT_TRUE(Play(scale, 30.0, [](double) { return kTarget; }).empty());
    EXPECT_FLOAT_EQ(scale.Scale(), start);
}

TEST(RenderScale, SteadySlowFramesStepDownOncePerSecondAndSettleAtTheMinimum) {
    RenderScale scale = PhoneScale();
    const auto changes = Play(scale, 20.0, [](double) { return 2.0f * kTarget; });
    ASSERT_FALSE(changes.empty());
    ExpectAtMostOncePerSecond(changes);
    for (std::size_t i = 1; i < changes.size(); ++i)
        EXPECT_LT(changes[i].scale, changes[i - 1].scale);
    EXPECT_FLOAT_EQ(scale.Scale(), scale.MinScale());
    // Four steps of 0.1 from two thirds reach the floor of a third within five seconds, then nothing moves.
    EXPECT_LT(changes.back().at, 5.5);
}

TEST(RenderScale, ALoneSpikeChangesNothing) {
    RenderScale scale = PhoneScale();
    // Half a second of one stalled frame (a load) in otherwise smooth play.
    const auto changes = Play(scale, 10.0, [](double t) { return t > 3.0 && t < 3.02 ? 0.1f : kTarget; });
    EXPECT_TRUE(changes.empty());
}

TEST(RenderScale, FramesMissingTheDisplayBeyondAHitchLowerTheScaleThoughTheirMeanFits) {
    struct Case {
        const char* name;
        int everyNth;  // one frame in this many takes two refreshes
        bool lowers;
    };
    // One in sixteen (6%) is a visible stutter whose mean is 6% over the target; one in forty
    // is the odd hitch.
    for (const Case c : {Case{"one in sixteen", 16, true}, Case{"one in forty", 40, false}}) {
        SCOPED_TRACE(c.name);
        RenderScale scale = PhoneScale();
        const float start = scale.Scale();
        int frame = 0;
        const auto changes = Play(scale, 3.0, [&](double) { return ++frame % c.everyNth == 0 ? 2.0f * kTarget : kTarget; });
        EXPECT_EQ(!changes.empty(), c.lowers);
        EXPECT_EQ(scale.Scale() < start, c.lowers);
    }
}

TEST(RenderScale, FramesSlowAndFastInTurnsDoNotOscillate) {
    struct Case {
        const char* name;
        std::function<float(double)> frames;
    };
    const std::vector<Case> cases = {
        // Every other frame misses the display: a mean of 25 ms is too slow to keep.
        {"frame by frame", [](double t) { return static_cast<int>(t * 60.0) % 2 == 0 ? kTarget : 2.0f * kTarget; }},
        // Heavy and light stretches of play, a second or two each.
        {"second by second", [](double t) { return static_cast<int>(t / 1.5) % 2 == 0 ? kTarget : 2.0f * kTarget; }},
        // Fast enough at the lower scales, slow at the top: the scale must not keep retrying it.
        {"slow only near the top", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderScale scale = PhoneScale();
        const auto frames = c.frames ? c.frames : [&scale](double) {
            return scale.Scale() > 0.5f ? 1.5f * kTarget : kTarget;
        };
        const auto changes = Play(scale, 120.0, frames);
        ExpectAtMostOncePerSecond(changes);
        // It settles: retries of a scale that failed come ever further apart, and the last
        // minute of two holds still or nearly so.
        int lateChanges = 0;
        for (const Change& change : changes)
            lateChanges += change.at > 60.0 ? 1 : 0;
        EXPECT_LE(lateChanges, 2) << changes.size() << " changes in all";
        EXPECT_LE(changes.size(), 12u);
    }
}

TEST(RenderScale, RaisesAfterFastSecondsButNotBackToAScaleThatFailedRecently) {
    RenderScale scale = PhoneScale();
    // Slow for two seconds (two steps down), then fast again for good.
    const auto changes = Play(scale, 90.0, [](double t) { return t < 2.0 ? 2.0f * kTarget : kTarget; });
    ASSERT_GE(changes.size(), 4u);
    EXPECT_LT(changes[1].scale, changes[0].scale);
    // The first raise waits out the bar on the scale that failed, and is a step at a time.
    EXPECT_GT(changes[2].scale, changes[1].scale);
    EXPECT_GE(changes[2].at, static_cast<double>(scale.Settings().retrySeconds));
    EXPECT_GE(changes[2].at - changes[1].at, static_cast<double>(scale.Settings().raiseAfterSeconds) - 1e-3);
    ExpectAtMostOncePerSecond(changes);
    EXPECT_NEAR(scale.Scale(), scale.MaxScale(), 1e-5f);
}

TEST(RenderScale, AFixedScaleHoldsWhateverTheFrames) {
    RenderScale scale = PhoneScale();
    scale.SetFixedScale(0.5f);
    EXPECT_FALSE(scale.IsAdaptive());
    EXPECT_TRUE(Play(scale, 5.0, [](double) { return 3.0f * kTarget; }).empty());
    EXPECT_FLOAT_EQ(scale.Scale(), 0.5f);
    scale.SetFixedScale(0.0f);
    EXPECT_FLOAT_EQ(scale.Scale(), RenderScale::kLowestScale);
    // Back to adaptive: from the top again.
    scale.SetAdaptive(true);
    EXPECT_NEAR(scale.Scale(), 2.0f / 3.0f, 1e-5f);
}

TEST(RenderScale, ScaledSizeRoundsAndNeverReachesZero) {
    int w = 0;
    int h = 0;
    RenderSystem::ScaledSize(2.0f / 3.0f, 1170, 2532, &w, &h);
    EXPECT_EQ(w, 780);
    EXPECT_EQ(h, 1688);
    RenderSystem::ScaledSize(0.1f, 4, 4, &w, &h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
}

}  // namespace
}  // namespace engine

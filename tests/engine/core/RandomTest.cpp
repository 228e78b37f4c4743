/*
 * Checks that the seeded generator repeats exactly and that its float and integer ranges keep
 * their bounds. Random holds one shared state that each draw advances, so a test seeds it first
 * and the order of its draws matters. The rare end values are reached by seeding, skipping a known
 * number of draws and then taking the next one.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

namespace engine {
namespace {

std::vector<float> Draws(int count) {
    std::vector<float> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(Random::Value());
    }
    return values;
}

// Seeds whose sequence reaches an end of [0, 1] early: found once by search, kept here because
// both the generator and the mapping are fixed arithmetic.
constexpr std::uint64_t kSeedReachingOne = 44802;
// Draws to discard after seeding: the 62nd is then exactly 1.
constexpr int kDrawsBeforeOne = 61;
constexpr std::uint64_t kSeedReachingZero = 36761;
// Likewise, the 146th draw is exactly 0.
constexpr int kDrawsBeforeZero = 145;

void SkipDraws(int count) {
    for (int i = 0; i < count; ++i) {
        Random::Value();
    }
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
    Random::Seed(1234);
    const std::vector<float> first = Draws(50);
    // Drawn after the 50 floats, so it also checks that integers continue the same seeded
    // sequence.
    const int firstInt = Random::Range(0, 1000000);
    Random::Seed(1234);
    EXPECT_EQ(Draws(50), first);
    EXPECT_EQ(Random::Range(0, 1000000), firstInt);
    // Gives back the seed as it was set, although 51 draws have moved the state on.
    EXPECT_EQ(Random::CurrentSeed(), 1234u);

    Random::Seed(1235);
    EXPECT_NE(Draws(50), first);
}

TEST(RandomTest, SequenceIsFixedAcrossPlatforms) {
    // Replays and --seed runs depend on these exact numbers; a change here breaks them.
    Random::Seed(42);
    // Exact float equality is intended, and nine significant digits are enough to name one float.
    EXPECT_EQ(Draws(4), (std::vector<float>{0.0279346108f, 0.585640371f, 0.784126818f, 0.338724554f}));
    // A braced list evaluates its elements from left to right, so the four draws keep their order.
    const std::vector<int> ints = {Random::Range(0, 100), Random::Range(0, 100), Random::Range(0, 100),
                                   Random::Range(0, 100)};
    EXPECT_EQ(ints, (std::vector<int>{81, 28, 36, 44}));
}

TEST(RandomTest, ValueStaysOnTheGridWithinZeroAndOne) {
    Random::Seed(7);
    double sum = 0.0;
    const int count = 100000;
    for (float v : Draws(count)) {
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        // 16777216 is 2 to the 24th. Scaling by a power of two is exact in double, so a value on
        // the grid gives a whole number with no rounding to allow for.
        const double steps = static_cast<double>(v) * 16777216.0;
        ASSERT_EQ(steps, std::floor(steps)) << v;
        sum += static_cast<double>(v);
    }
    EXPECT_NEAR(sum / count, 0.5, 0.01);
}

TEST(RandomTest, BothEndsComeOut) {
    Random::Seed(kSeedReachingOne);
    SkipDraws(kDrawsBeforeOne);
    EXPECT_EQ(Random::Value(), 1.0f);

    Random::Seed(kSeedReachingZero);
    SkipDraws(kDrawsBeforeZero);
    EXPECT_EQ(Random::Value(), 0.0f);
}

TEST(RandomTest, FloatRangeIncludesBothEndsInEitherOrder) {
    struct Case {
        std::uint64_t seed;
        int skip;
        float min;
        float max;
        float expected;
    };
    // A draw of exactly 1 must give the second bound itself, not a neighbouring float: 0.1 + (0.3
    // - 0.1) could miss 0.3 through rounding.
    const Case cases[] = {
        {kSeedReachingOne, kDrawsBeforeOne, 0.1f, 0.3f, 0.3f},
        {kSeedReachingOne, kDrawsBeforeOne, -2.5f, 7.25f, 7.25f},
        {kSeedReachingZero, kDrawsBeforeZero, 0.1f, 0.3f, 0.1f},
        // Reversed bounds: the draw runs from the first argument towards the second.
        {kSeedReachingOne, kDrawsBeforeOne, 5.0f, -5.0f, -5.0f},
        {kSeedReachingZero, kDrawsBeforeZero, 5.0f, -5.0f, 5.0f},
    };
    for (const Case& c : cases) {
        // Seeded again for each row, because the skip count holds only from a fresh seed.
        Random::Seed(c.seed);
        SkipDraws(c.skip);
        EXPECT_EQ(Random::Range(c.min, c.max), c.expected) << c.min << ".." << c.max;
    }

    Random::Seed(3);
    for (int i = 0; i < 10000; ++i) {
        const float v = Random::Range(5.0f, -5.0f);
        ASSERT_GE(v, -5.0f);
        ASSERT_LE(v, 5.0f);
    }
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, IntRangeCoversEveryValueAndExcludesTheMaximum) {
    Random::Seed(11);
    std::vector<int> hits(7, 0);
    for (int i = 0; i < 7000; ++i) {
        const int v = Random::Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        // Shifts -3..3 to the indexes 0..6.
        ++hits[static_cast<std::size_t>(v + 3)];
    }
    // The standard deviation is about 29, so the limits lie some five deviations out, and the
    // fixed seed gives the same counts on every run.
    for (int h : hits) {
        // 1000 expected each; a fair die stays well inside this.
        EXPECT_GT(h, 850);
        EXPECT_LT(h, 1150);
    }
}

TEST(RandomTest, IntRangeEdges) {
    Random::Seed(5);
    EXPECT_EQ(Random::Range(4, 4), 4);
    // An empty or reversed integer range returns its first argument, unlike the float version,
    // which draws between reversed bounds.
    EXPECT_EQ(Random::Range(4, -10), 4);
    EXPECT_EQ(Random::Range(9, 10), 9);

    // The full span does not overflow and still spreads over both halves.
    std::set<bool> signs;
    // The width of this span, 4294967295, does not fit in an int. The set reaches size 2 once both
    // a negative and a non-negative value have come out.
    for (int i = 0; i < 200; ++i) {
        const int v = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        signs.insert(v < 0);
    }
    EXPECT_EQ(signs.size(), 2u);
}

}  // namespace
}  // namespace engine

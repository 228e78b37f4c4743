/*
 * Exercises a value that tells a listener when it really changes, and its clamped variants that
 * keep it between two bounds. The tests collect each report as a pair of new and previous value,
 * so both the number of reports and their contents are checked. A silent set still changes the
 * value but reaches neither the listener nor an overridden handler.
 */
#include "foundation/ReactiveValue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace forcerun {
namespace {

using ::testing::ElementsAre;
using Report = std::pair<int, int>;

TEST(ReactiveValueTest, ReportsRealChangesOnlyAndRemembersThePreviousValue) {
    ReactiveValue<int> v(5);
    std::vector<Report> reports;
    v.OnChangedValueAction = [&](int c, int p) { reports.emplace_back(c, p); };
    v.SetCurrValue(5);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(v.PrevValue(), 5);
    v.SetCurrValue(8);
    v.SetCurrValue(8);
    EXPECT_EQ(v.PrevValue(), 5) << "an unchanged value keeps the previous one";
    // A silent set still moves the previous value along: 9 becomes current and 8 previous, with no
    // report.
    v.SetValue(9, false);
    EXPECT_EQ(v.CurrValue(), 9);
    EXPECT_EQ(v.PrevValue(), 8);
    // Goes back to the initial 5 and reports it like any other change, hence the pair 5, 9.
    v.Reset();
    EXPECT_THAT(reports, ElementsAre(Report{8, 5}, Report{5, 9}));
}

TEST(ReactiveValueTest, SilentSetsSkipTheOverrideToo) {
    struct Counting : ReactiveValue<int> {
        using ReactiveValue<int>::ReactiveValue;
        int overrides = 0;
        void OnChangedValue(int c, int p) override {
            ++overrides;
            // Passes the change on to the base handler, so that overriding adds the counter
            // without replacing what the base does.
            ReactiveValue<int>::OnChangedValue(c, p);
        }
    } v(0);
    int listened = 0;
    v.OnChangedValueAction = [&](int, int) { ++listened; };
    v.SetValue(1, false);
    EXPECT_EQ(v.overrides, 0);
    v.SetValue(2);
    EXPECT_EQ(v.overrides, 1);
    EXPECT_EQ(listened, 1);
}

TEST(ReactiveValueTest, TwoNaNsCountAsTheSameFloat) {
    ReactiveValue<float> v(0.0f);
    int reports = 0;
    v.OnChangedValueAction = [&](float, float) { ++reports; };
    v.SetCurrValue(std::nanf(""));
    // NaN never equals itself under ==, so a plain comparison would report this second set too.
    // Only the step from 0 to NaN counts.
    v.SetCurrValue(std::nanf(""));
    EXPECT_EQ(reports, 1);
}

TEST(ReactiveClampedValueTest, ClampsToBothBoundsAndReports) {
    ReactiveClampedIntValue v(4, 0, 10);
    std::vector<Report> reports;
    v.OnChangedValueAction = [&](int c, int p) { reports.emplace_back(c, p); };
    v.SetValue(15);
    // Reports carry clamped values: 15 was stored as 10, so this change goes from 10 to 0, not
    // from 15 to -3.
    v.SetValue(-3);
    EXPECT_EQ(v.CurrValue(), 0);
    EXPECT_THAT(reports, ElementsAre(Report{10, 4}, Report{0, 10}));
}

TEST(ReactiveClampedValueTest, MovingABoundReclampsTheValueOnce) {
    ReactiveClampedIntValue v(2, 0, 10);
    std::vector<Report> reports;
    v.OnChangedValueAction = [&](int c, int p) { reports.emplace_back(c, p); };
    // Raising the minimum to 5 lifts the value from 2 to 5 and reports it; setting the same bound
    // again finds nothing to change.
    v.SetMinValue(5);
    v.SetMinValue(5);
    EXPECT_EQ(v.CurrValue(), 5);
    EXPECT_THAT(reports, ElementsAre(Report{5, 2}));
    v.SetMaxValue(3, false);
    EXPECT_EQ(v.CurrValue(), 3) << "5 is not below the minimum, so the maximum applies";
    EXPECT_EQ(reports.size(), 1u) << "a silent bound change reports nothing";
}

TEST(ReactiveClampedValueTest, CrossedBoundsTestTheMinimumFirst) {
    // The minimum of 5 lies above the maximum of 1. 0 is below 5 and becomes 5; 7 is not below 5
    // but exceeds 1 and becomes 1; 3 is below 5 and becomes 5 again.
    ReactiveClampedFloatValue v(0.0f, 5.0f, 1.0f);
    EXPECT_EQ(v.CurrValue(), 5.0f) << "the initial value is clamped with the given bounds";
    v.SetValue(7.0f);
    EXPECT_EQ(v.CurrValue(), 1.0f);
    v.SetValue(3.0f);
    EXPECT_EQ(v.CurrValue(), 5.0f);
}

TEST(ReactiveClampedValueTest, ResetReappliesTheCurrentBounds) {
    ReactiveClampedIntValue v(8, 0, 10);
    v.SetValue(1);
    v.SetMaxValue(6);
    // The initial 8 was valid for the old maximum of 10, but the maximum is now 6, so the reset
    // gives 6.
    v.Reset();
    EXPECT_EQ(v.CurrValue(), 6);
}

}  // namespace
}  // namespace forcerun

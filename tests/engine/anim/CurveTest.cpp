/*
 * These tests pin down how a curve is evaluated, edited, read from JSON and carried as a field of
 * a larger object. Curves are built directly or parsed, then compared through Evaluate, Keys or
 * equality, with a FieldVisitor connecting a small sample struct to reading, writing and copying.
 * Failure cases check the error text as well as the refusal, because that text must lead to the
 * file, field and key at fault. Each test builds its own curves, so they can run in any order.
 */
#include "engine/anim/Curve.h"
#include "engine/core/RecordJson.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace engine::test {
namespace {

using ::testing::HasSubstr;
using json = nlohmann::json;

TEST(CurveTest, HermiteBetweenKeysAndFlatOutsideThem) {
    // Flat tangents give an ease in and out; an out tangent of 2 bends the first half upwards.
    const Curve eased({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    const Curve steep({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    // Tangents are slopes per unit of time, so a segment scales them by its length. Halfway
    // through the 1.5 long second segment the values give (3 + 0) / 2 = 1.5 and the leaving slope
    // adds 0.125 * 1.5 * -4 = -0.75, which makes 0.75.
    const Curve threeKeys({{0.0f, 1.0f, 0.0f, 0.0f}, {0.5f, 3.0f, 4.0f, -4.0f}, {2.0f, 0.0f, 0.0f, 0.0f}});
    // The arguments are start time, start value, end time, end value. From (0, 1) to (2, 5) the
    // slope is 2, so t = 0.5 gives 2 and t = 1.5 gives 4.
    const Curve line = Curve::Linear(0.0f, 1.0f, 2.0f, 5.0f);
    struct Case {
        const Curve* curve;
        float t;
        float expected;
    };
    const Case cases[] = {
        {&eased, 0.0f, 0.0f},
        {&eased, 0.25f, 0.15625f},
        {&eased, 0.5f, 0.5f},
        {&eased, 1.0f, 1.0f},
        {&eased, -3.0f, 0.0f},
        {&eased, 7.0f, 1.0f},
        {&steep, 0.5f, 0.75f},
        {&steep, 0.1f, 0.19f},
        {&threeKeys, 0.5f, 3.0f},
        // Second segment: s = 0.5 over 1.5 s, with the middle key leaving at slope -4.
        {&threeKeys, 1.25f, 0.75f},
        {&line, 0.5f, 2.0f},
        {&line, 1.5f, 4.0f},
    };
    // The tolerance covers rounding in the cubic; the exact comparisons below are for results that
    // come straight from a key or a default.
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve->Evaluate(c.t), c.expected, 1e-5f) << "t = " << c.t;

    EXPECT_EQ(Curve().Evaluate(0.5f), 0.0f) << "an empty curve reads 0";
    EXPECT_EQ(Curve::Constant(0.7f).Evaluate(-1.0f), 0.7f);
    EXPECT_EQ(Curve::Constant(0.7f).Evaluate(9.0f), 0.7f);
    EXPECT_EQ(eased.Evaluate(std::nanf("")), 0.0f) << "NaN reads as the first key";
}

TEST(CurveTest, KeysAreKeptInTimeOrder) {
    // The later key is passed first, so the checks by index hold only if the constructor sorts its
    // input.
    Curve curve({{1.0f, 10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}});
    curve.AddKey({0.5f, 4.0f, 0.0f, 0.0f});
    // This time is already taken by the key of value 10. Replacing it keeps the count at 3 and
    // leaves no segment of zero length to divide by.
    curve.AddKey({1.0f, 20.0f, 0.0f, 0.0f});
    ASSERT_EQ(curve.Keys().size(), 3u);
    EXPECT_EQ(curve.Keys()[0].time, 0.0f);
    EXPECT_EQ(curve.Keys()[1].value, 4.0f);
    EXPECT_EQ(curve.Keys()[2].value, 20.0f) << "a key at an existing time replaces it";
    EXPECT_EQ(curve.Evaluate(0.5f), 4.0f);
}

TEST(CurveTest, ReadsBothKeyFormsFromJson) {
    std::string error;
    // The keys mix an object, a pair and a four-number array. Tangents that are left out become 0,
    // as in the first key's inTangent and both tangents of the second.
    const auto curve = Curve::FromJson(json::parse(R"([
        { "time": 0, "value": 0, "outTangent": 2 },
        [0.5, 1],
        [1, 1, 0.5, -1]
    ])"),
                                       "flash.json", &error);
    ASSERT_TRUE(curve) << error;
    EXPECT_EQ(*curve, Curve({{0.0f, 0.0f, 0.0f, 2.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.5f, -1.0f}}));
}

TEST(CurveTest, BrokenJsonNamesTheFileAndTheKey) {
    // Duplicate and decreasing times are refused here, although AddKey replaces a duplicate and
    // the constructor sorts. A file with keys out of order is treated as a mistake to report.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"keys": []})", "expected a curve: an array of keys"},
        {R"([[0, 0], [0, 1]])", "field '[1]': key time 0 does not come after the previous key's 0"},
        {R"([[1, 0], [0.5, 1]])", "field '[1]': key time 0.5 does not come after"},
        {R"([[0, 0, 1]])", "field '[0]': expected [time, value] or [time, value, inTangent, outTangent]"},
        {R"([{"time": 0}])", "a key needs a \"time\" and a \"value\""},
        {R"([{"time": 0, "value": 1, "tangent": 2}])", "field '[0].tangent': unknown key"},
        {R"([[0, "one"]])", "field '[0].value': expected a number"},
    };
    for (const auto& [text, message] : cases) {
        // A fresh string for each case keeps an earlier message from satisfying the checks of a
        // later one.
        std::string error;
        EXPECT_FALSE(Curve::FromJson(json::parse(text), "flash.json", &error)) << text;
        EXPECT_THAT(error, HasSubstr("flash.json")) << text;
        EXPECT_THAT(error, HasSubstr(message)) << text;
    }
}

// What a status display carries: curves as designer fields.
struct Flash {
    Curve m_ScaleCurve;
    Curve m_ColorCurve = Curve::Constant(1.0f);
    void VisitFields(FieldVisitor& v) {
        v("m_ScaleCurve", m_ScaleCurve);
        v("m_ColorCurve", m_ColorCurve);
    }
};

TEST(CurveTest, IsADesignerFieldThatLoadsWritesAndCopies) {
    Flash flash;
    std::string error;
    ASSERT_TRUE(ReadJson(flash, json::parse(R"({ "m_ScaleCurve": [[0, 1], [0.5, 1.5], [1, 1]] })"),
                         "StatusUI.json", &error))
        << error;
    EXPECT_FLOAT_EQ(flash.m_ScaleCurve.Evaluate(0.5f), 1.5f);
    EXPECT_FLOAT_EQ(flash.m_ColorCurve.Evaluate(0.5f), 1.0f) << "the class default where the file is silent";

    Flash reread;
    // The written value goes through text and is parsed again, so this covers what a saved file
    // would hold and not just the JSON object in memory.
    ASSERT_TRUE(ReadJson(reread, json::parse(WriteJson(flash).dump()), "written.json", &error)) << error;
    EXPECT_EQ(reread.m_ScaleCurve, flash.m_ScaleCurve);
    EXPECT_EQ(reread.m_ColorCurve, flash.m_ColorCurve);

    Flash copy;
    CopyContext ctx;
    // CopyFields sees both objects as untyped pointers and reaches their fields through this one
    // function. The cast must therefore name the real type of both the target and the source.
    CopyFields([](void* r, FieldVisitor& v) { static_cast<Flash*>(r)->VisitFields(v); }, &copy, &flash, ctx);
    EXPECT_EQ(copy.m_ScaleCurve, flash.m_ScaleCurve);

    // The second key's time of 0 falls after a time of 1, so the error must blame index 1 and put
    // the field name in front of it.
    EXPECT_FALSE(
        ReadJson(flash, json::parse(R"({ "m_ScaleCurve": [[1, 0], [0, 1]] })"), "StatusUI.json", &error));
    EXPECT_THAT(error, HasSubstr("StatusUI.json: (top level), field 'm_ScaleCurve[1]'"));
}

}  // namespace
}  // namespace engine::test

/*
 * Follows field values from JSON into C++ members and back again. Two tests instantiate the
 * "AllKinds" template and inspect the component it yields, first field by field and then as
 * written JSON that is read into a second object. The others call ReadJson, WriteJson and
 * LoadFromJson on plain objects, or load a parameter asset by path and check that it is shared.
 * gtest builds a new fixture, and with it a new TestApp, for each test, and the template and asset
 * lookups run while that app exists.
 */
#include "TestComponents.h"

#include "engine/core/Log.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/ParamAsset.h"
#include "engine/core/RecordJson.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace engine::test {
namespace {

using ::testing::ElementsAre;

class ReflectionTest : public ::testing::Test {
protected:
    TestApp app;
};

TEST_F(ReflectionTest, EveryFieldKindLoadsFromJson) {
    auto tmpl = Resources::LoadTemplate("AllKinds");
    ASSERT_TRUE(tmpl);
    SceneObject* object = Instantiate(*tmpl);
    const AllKinds& k = *object->GetComponent<AllKinds>();
    EXPECT_TRUE(k.m_Flag);
    EXPECT_EQ(k.m_Count, -7);
    // 200 lies inside the field's range of 0 to 255 but would not survive a signed byte, so a
    // signed step in the conversion would show up here.
    EXPECT_EQ(k.m_Small, 200);
    EXPECT_FLOAT_EQ(k.m_Ratio, 0.25f);
    EXPECT_EQ(k.m_Label, "ゴール");
    EXPECT_EQ(k.m_Kind, Kind::Dark);
    EXPECT_EQ(k.m_KindByNumber, Kind::Fairy);
    EXPECT_EQ(k.m_Offset2, Vec2(1, 2));
    EXPECT_EQ(k.m_Offset, Vec3(1, 2, 3));
    // The rotation is judged by its effect, not its components: a yaw of 90 degrees carries
    // Forward onto Right.
    EXPECT_TRUE(math::ApproxEqual(k.m_Turn * math::Forward, math::Right)) << "Euler degrees";
    EXPECT_EQ(k.m_Tint, (Rgba32{255, 128, 0, 64}));
    EXPECT_EQ(k.m_Tint2, (Rgba32{1, 2, 3, 255}));
    EXPECT_THAT(k.m_Numbers, ElementsAre(1, 2, 3));
    EXPECT_THAT(k.m_Fixed, ElementsAre(4, 5));
    // Stops the test on a wrong size, since the lines below index elements 0 and 1.
    ASSERT_EQ(k.m_Records.size(), 2u);
    EXPECT_EQ(k.m_Records[0].m_Name, "one");
    EXPECT_EQ(k.m_Records[1].m_Id, 2);
    EXPECT_EQ(k.m_Records[1].m_Name, "unnamed") << "record defaults hold for omitted keys";
    EXPECT_EQ(k.m_Record.m_Name, "nested");
    EXPECT_EQ(k.m_Self.Get(), object) << "a reference to the copy itself follows the copy";
}

TEST_F(ReflectionTest, ValuesWriteBackForTools) {
    auto tmpl = Resources::LoadTemplate("AllKinds");
    ASSERT_TRUE(tmpl);
    SceneObject* object = Instantiate(*tmpl);
    AllKinds& k = *object->GetComponent<AllKinds>();
    const JsonOut out = WriteJson(k);
    // A default nlohmann::json object sorts its keys and would start with m_Count, so this also
    // pins JsonOut to an ordered type.
    EXPECT_EQ(out.begin().key(), "m_Flag") << "keys in declaration order";
    EXPECT_EQ(std::prev(out.end()).key(), "m_Self");
    EXPECT_EQ(out["m_Kind"], "Dark");
    EXPECT_EQ(out["m_Label"], "ゴール");
    EXPECT_EQ(out["m_Tint"], nlohmann::json::array({255, 128, 0, 64}));
    EXPECT_EQ(out["m_Records"][0]["m_Name"], "one");
    EXPECT_EQ(out["m_Self"], "Kinds");
    EXPECT_NEAR(out["m_Turn"][1].get<double>(), 90.0, 1e-3);

    // What was written reads back to the same values.
    AllKinds again;
    nlohmann::json readable = nlohmann::json::parse(out.dump());
    // The reference was written as the name "Kinds". `again` belongs to no object tree in which
    // that name could be found, so the key has to go before reading.
    readable.erase("m_Self");
    std::string error;
    ASSERT_TRUE(ReadJson(again, readable, "written", &error)) << error;
    EXPECT_EQ(again.m_Kind, k.m_Kind);
    EXPECT_EQ(again.m_Tint, k.m_Tint);
    EXPECT_EQ(again.m_Records[0].m_Name, "one");
    EXPECT_TRUE(math::ApproxEqual(again.m_Turn, k.m_Turn, 1e-4f));
}

TEST_F(ReflectionTest, PlainRecordsRoundTripThroughJson) {
    Record record;
    record.m_Id = 9;
    record.m_Name = "九";
    EXPECT_EQ(WriteJson(record).dump(), R"({"m_Id":9,"m_Name":"九"})");
    Record back;
    std::string error;
    ASSERT_TRUE(ReadJson(back, nlohmann::json::parse(R"({"m_Name":"x"})"), "r.json", &error));
    EXPECT_EQ(back.m_Id, 0);
    EXPECT_EQ(back.m_Name, "x");
    // An array is refused for an integer field, and the message gives the source name, the place
    // in the document and the field.
    EXPECT_FALSE(ReadJson(back, nlohmann::json::parse(R"({"m_Id":[1]})"), "r.json", &error));
    EXPECT_EQ(error, "r.json: (top level), field 'm_Id': expected an integer, got an array");

    // Keys of other writers: an error by default, passed over when the caller says so.
    const auto extra = nlohmann::json::parse(R"({"m_Id":3,"comment":"by hand"})");
    EXPECT_FALSE(ReadJson(back, extra, "r.json", &error));
    EXPECT_NE(error.find("unknown field"), std::string::npos) << error;
    ASSERT_TRUE(ReadJson(back, extra, "r.json", &error, UnknownKeys::Ignore)) << error;
    EXPECT_EQ(back.m_Id, 3);
}

TEST_F(ReflectionTest, ParameterAssetsKeepClassDefaultsAndAreSharedByPath) {
    auto a = Assets::Load<TuningParam>("params/Tuning");
    auto b = Assets::Load<TuningParam>("params/Tuning");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_FLOAT_EQ(a->m_Speed, 12.5f);
    EXPECT_EQ(a->m_Lives, 2);
    EXPECT_EQ(a->ResourcePath(), "params/Tuning");

    LogCapture log;
    EXPECT_FALSE(Assets::Load<Template>("params/Tuning")) << "one path, one type";
    EXPECT_THAT(log.Texts(LogLevel::Error).at(0), ::testing::HasSubstr("another type"));

    TuningParam p;
    std::string error;
    // What counts is the value, not the notation: 1.5 has a fraction and is refused, while 4.0 has
    // none and is stored as 4.
    EXPECT_FALSE(p.LoadFromJson(nlohmann::json{{"m_Lives", 1.5}}, "inline", &error));
    EXPECT_EQ(error, "inline: (top level), field 'm_Lives': expected an integer, got a number");
    EXPECT_TRUE(p.LoadFromJson(nlohmann::json{{"m_Lives", 4.0}}, "inline", &error))
        << "4.0 is a whole number";
    EXPECT_EQ(p.m_Lives, 4);
}

}  // namespace
}  // namespace engine::test

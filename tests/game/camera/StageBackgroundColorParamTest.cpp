// The colour table: which entry a force type and level read, lookups outside the table, the
// random pick, and the shipped table's coverage.
#include "CameraTestSupport.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/camera/StageBackgroundColorParam.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace forcerun {
namespace {

using engine::LogLevel;
using engine::Rgba32;
using GameDefine::ForceType;

// Listed by hand: the shipped-table test loops over this array, so a force type added to the enum
// goes unchecked there until it is added here too.
constexpr ForceType kAllForces[] = {ForceType::Nomal,  ForceType::Fire,  ForceType::Dark,   ForceType::Fairy,
                                    ForceType::Poison, ForceType::Robot, ForceType::Monster};

// Entry i is (i, 0, 0, 255), so a colour says which entry it came from.
StageBackgroundColorParam NumberedTable(int count) {
    // The entry number is kept in an 8-bit red channel, so count must not exceed 256; entry 256
    // would read back as 0.
    std::vector<Rgba32> colors;
    for (int i = 0; i < count; ++i)
        colors.push_back(Rgba32{static_cast<std::uint8_t>(i), 0, 0, 255});
    StageBackgroundColorParam param;
    param.SetBackgroundColors(std::move(colors));
    return param;
}

TEST(StageBackgroundColorParamTest, ForceTypeAndLevelPickTheirEntry) {
    const StageBackgroundColorParam param = NumberedTable(8);
    struct Case {
        ForceType force;
        int level;
        int entry;
    };
    // The expected entries follow three rules: Nomal and the unknown value 9 read level - 1; Fire,
    // Fairy and Robot read level - 2; Dark, Poison and Monster read level + 2. Monster at level 5
    // gives 7, which is why the table needs eight entries.
    const Case cases[] = {
        {ForceType::Fire, 3, 1},  {ForceType::Fairy, 2, 0},  {ForceType::Robot, 5, 3},
        {ForceType::Dark, 1, 3},  {ForceType::Poison, 2, 4}, {ForceType::Monster, 5, 7},
        {ForceType::Nomal, 1, 0}, {ForceType::Nomal, 5, 4},  {static_cast<ForceType>(9), 2, 1},
    };
    engine::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::EnumToString(c.force) + " level " + std::to_string(c.level));
        EXPECT_EQ(param.GetBackgroundColor(c.force, c.level).r, c.entry);
    }
    // An index outside the table would be clamped and logged, so an empty error log shows that
    // these entries were reached without clamping.
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST(StageBackgroundColorParamTest, IndexOutsideTheTableIsLoggedAndClamped) {
    const StageBackgroundColorParam param = NumberedTable(4);
    engine::LogCapture log;
    // Fire at level 1 reads entry −1; Monster at level 3 reads entry 5 of four.
    EXPECT_EQ(param.GetBackgroundColor(ForceType::Fire, 1).r, 0);
    // Clamping goes to the nearer end: -1 becomes 0, and 5 becomes 3, the last of four entries.
    // The messages carry the index from before clamping.
    EXPECT_EQ(param.GetBackgroundColor(ForceType::Monster, 3).r, 3);
    EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{"無効な番号です。BackgroundColors[-1]",
                                                                    "無効な番号です。BackgroundColors[5]"}));

    const StageBackgroundColorParam empty;
    log.Clear();
    // With no entry to clamp to, both lookups fall back to opaque black and log one error each,
    // hence the count of two below.
    EXPECT_EQ(empty.GetBackgroundColor(ForceType::Nomal, 1), (Rgba32{0, 0, 0, 255}));
    EXPECT_EQ(empty.GetRandomBackgroundColor(), (Rgba32{0, 0, 0, 255}));
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
}

TEST(StageBackgroundColorParamTest, RandomColourComesFromTheWholeTableAndFollowsTheSeed) {
    const StageBackgroundColorParam param = NumberedTable(5);
    engine::Random::Seed(11);
    std::vector<int> first;
    std::set<int> seen;
    // With an even pick, the chance that 200 draws miss a given one of five entries is 0.8 to the
    // power 200, about 4e-20. The fixed seed makes the outcome repeatable.
    for (int i = 0; i < 200; ++i) {
        const int entry = param.GetRandomBackgroundColor().r;
        first.push_back(entry);
        seen.insert(entry);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));

    // Seeding again restarts the sequence, so equal picks show that the colour depends on
    // engine::Random alone.
    engine::Random::Seed(11);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(param.GetRandomBackgroundColor().r, first[static_cast<std::size_t>(i)]) << "pick " << i;
}

TEST(StageBackgroundColorParamTest, ShippedTableCoversEveryForceTypeAtLevelsOneToFive) {
    const auto file = engine::Application::DefaultAssetsRoot() / "params" / "StageBackgroundColorParam.json";
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    StageBackgroundColorParam param;
    std::string error;
    ASSERT_TRUE(param.LoadFromJson(nlohmann::json::parse(in), file.string(), &error)) << error;

    const auto& colors = param.BackgroundColors();
    std::set<int> used;
    for (const ForceType force : kAllForces) {
        for (int level = 1; level <= 5; ++level) {
            const int index = StageBackgroundColorParam::CalcIndex(force, level);
            if (index < 0)
                continue;  // level 1 of a positive force type: not reachable, and no entry by design
            // Levels 2 to 5 of the positive types give 0 to 3, Nomal gives 0 to 4 and the other
            // three give 3 to 7. The set counts shared entries once, so it ends as 0 to 7 and the
            // table must hold exactly eight colours.
            used.insert(index);
            EXPECT_LT(index, static_cast<int>(colors.size()))
                << engine::EnumToString(force) << " level " << level;
        }
    }
    // Every entry serves some force and level, and the entries differ from each other.
    EXPECT_EQ(used.size(), colors.size());
    for (std::size_t i = 0; i < colors.size(); ++i) {
        for (std::size_t j = i + 1; j < colors.size(); ++j)
            EXPECT_NE(colors[i], colors[j]) << "entries " << i << " and " << j;
        EXPECT_EQ(colors[i].a, 255) << "entry " << i;
    }
}

}  // namespace
}  // namespace forcerun

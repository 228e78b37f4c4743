// Experience, levels and force types: the table's thresholds, growth by items and gates per
// rival pair, what is reported to whom and in which order, and tables that cannot be used.

#include "PlayerTestSupport.h"

#include "data/ExpTable.h"
#include "engine/core/Log.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/player/GrowthEffect.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace forcerun::test {
namespace {

using GameDefine::ForceType;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Report = std::pair<ForceType, int>;

// Level 1 from -2, level 2 from 3, ...; the experience stays within [-2, 20], so level 5 is
// never reached.
const std::vector<int> kReq = {-2, 3, 8, 14, 21};

// Follows one value through the bands of kReq, with the bounds -2 and 20 passed to the
// constructor; every later figure is derived from the current value and the table.
TEST(ExperiencePointTest, DerivedValuesFollowTheTable) {
    ExperiencePoint exp(0, kReq, -2, 20);
    EXPECT_EQ(exp.CurrValue(), 0);
    EXPECT_EQ(exp.Level(), 1);
    // Despite its name, the rate is the part of the level's band already covered: (0 - -2) / (3 -
    // -2) = 0.4 here, and (11 - 8) / (14 - 8) = 0.5 after the gain below.
    EXPECT_FLOAT_EQ(exp.NextLevelRemainingRate(), 0.4f);
    EXPECT_EQ(exp.CurrLevelRequiredExp(), -2);
    EXPECT_EQ(exp.NextLevelRequiredExp(), 3);
    // Level 1 has no level below it, so the previous threshold reads 0 instead of a table entry.
    EXPECT_EQ(exp.PrevLevelRequiredExp(), 0);
    // The Calced values are distances from the current experience: 3 - 0 here; at 11 they become
    // 14 - 11 = 3 and 3 - 11 = -8.
    EXPECT_EQ(exp.CalcedNextLevelRequiredExp(), 3);
    EXPECT_EQ(exp.CalcedPrevLevelRequiredExp(), 0);

    std::vector<int> levels;
    exp.OnLevelUpAction.Add([&](int level) { levels.push_back(level); });
    // Going from 0 to 11 passes the thresholds 3 and 8 in one step, yet listeners get a single
    // call with the final level 3.
    exp.EarnExp(11);
    EXPECT_EQ(exp.Level(), 3);
    EXPECT_FLOAT_EQ(exp.NextLevelRemainingRate(), 0.5f);
    EXPECT_EQ(exp.CurrLevelRequiredExp(), 8);
    EXPECT_EQ(exp.NextLevelRequiredExp(), 14);
    EXPECT_EQ(exp.PrevLevelRequiredExp(), 3);
    EXPECT_EQ(exp.CalcedNextLevelRequiredExp(), 3);
    EXPECT_EQ(exp.CalcedPrevLevelRequiredExp(), -8);
    // 111 is held at the upper bound 20, which is still short of 21, so the level is 4.
    exp.EarnExp(100);
    EXPECT_EQ(exp.CurrValue(), 20);
    exp.EarnExp(1);  // cancelled by the bound: nothing reported, the previous value kept
    EXPECT_EQ(exp.PrevValue(), 11);
    exp.EarnExp(-100);
    EXPECT_EQ(exp.CurrValue(), -2);
    // Drops go through the same action: the fall from 20 to -2 adds the closing 1, and the
    // cancelled gain adds nothing.
    EXPECT_THAT(levels, ElementsAre(3, 4, 1));
}

// Exercises the static helpers, which know only the table and not the bounds, so values and levels
// outside the usual range can reach them.
TEST(ExperiencePointTest, LevelThresholds) {
    struct Case {
        int exp;
        int level;
    };
    // A level starts exactly on its threshold: 7 is still level 2 and 8 is level 3. A value below
    // the first threshold, such as -5, yields 5, the same as 21 does.
    for (const Case c : {Case{-5, 5}, Case{-2, 1}, Case{2, 1}, Case{3, 2}, Case{7, 2}, Case{8, 3},
                         Case{13, 3}, Case{14, 4}, Case{20, 4}, Case{21, 5}}) {
        EXPECT_EQ(ExperiencePoint::CalcLevel(c.exp, kReq), c.level) << "experience " << c.exp;
    }
    // On the last level, or past it, there is nothing left to reach: the rate is full and the next
    // requirement is 0.
    EXPECT_FLOAT_EQ(ExperiencePoint::CalcNextRamainingRate(30, 5, kReq), 1.0f);
    EXPECT_FLOAT_EQ(ExperiencePoint::CalcNextRamainingRate(30, 6, kReq), 1.0f);
    EXPECT_EQ(ExperiencePoint::CalcNextLevelRequiredExp(25, 5, kReq), 0);
    // Level 0 has no table entry and reads as 0.
    EXPECT_EQ(ExperiencePoint::CalcCurrLevelRequiredExp(0, kReq), 0);
    // With no level below level 1 the previous threshold counts as 0, so the distance from 1 is 0
    // - 1 = -1.
    EXPECT_EQ(ExperiencePoint::CalcPrevLevelRequiredExp(1, 1, kReq), -1);
}

class ForceExperienceTest : public PlayerWorld {
protected:
    // Subscribes before Init, so a report made by Init itself would show up in m_Reports. The
    // scene object owns the returned component; the reference ends with it.
    ForceExperiencePoint& NewExp() {
        auto* exp = engine::SceneObject::Create("Player")->AddComponent<ForceExperiencePoint>();
        exp->OnChangedLevelAction.Add(
            [this](ForceType type, int level) { m_Reports.emplace_back(type, level); });
        exp->Init(kReq);
        return *exp;
    }
    // Shared by every component a test makes, in the order heard; tests clear it to leave out what
    // their preparation caused.
    std::vector<Report> m_Reports;
};

TEST_F(ForceExperienceTest, GrowthPerRivalPair) {
    using Steps = std::function<void(ForceExperiencePoint&)>;
    struct Case {
        const char* name;
        Steps setUp;  // reports made here are not counted
        Steps grow;
        ForceType type;
        int exp;
        int level;
        std::vector<Report> reports;
    };
    const Steps none = [](ForceExperiencePoint&) {};
    const auto grow = [](ForceType type, int amount) {
        return [=](ForceExperiencePoint& e) { e.Grow(type, amount); };
    };
    const auto gate = [](ForceType type) { return [=](ForceExperiencePoint& e) { e.Evolution(type); }; };
    const auto gates = [](ForceType type, int times) {
        return [=](ForceExperiencePoint& e) {
            for (int i = 0; i < times; ++i)
                e.Evolution(type);
        };
    };
    const std::vector<Case> cases = {
        {"Nomal, a small Fire item stays neutral",
         none,
         grow(ForceType::Fire, 2),
         ForceType::Nomal,
         2,
         1,
         {}},
        {"Nomal at 2, Fire pushes out of the band",
         grow(ForceType::Fire, 2),
         grow(ForceType::Fire, 1),
         ForceType::Fire,
         3,
         2,
         {{ForceType::Fire, 2}}},
        {"Nomal, a Dark item pushes out below",
         none,
         grow(ForceType::Dark, 4),
         ForceType::Dark,
         4,
         2,
         {{ForceType::Dark, 2}}},
        {"Nomal, a Fairy item",
         none,
         grow(ForceType::Fairy, 5),
         ForceType::Fairy,
         5,
         2,
         {{ForceType::Fairy, 2}}},
        {"Nomal, a Poison item",
         none,
         grow(ForceType::Poison, 3),
         ForceType::Poison,
         3,
         2,
         {{ForceType::Poison, 2}}},
        {"Nomal, a Monster item",
         none,
         grow(ForceType::Monster, 9),
         ForceType::Monster,
         9,
         3,
         {{ForceType::Monster, 3}}},
        {"Fire at 9, a rival item falls back to neutral",
         grow(ForceType::Fire, 9),
         grow(ForceType::Dark, 8),
         ForceType::Nomal,
         1,
         1,
         {{ForceType::Nomal, 1}}},
        {"Fire at 4, a big rival item stops at the bound",
         grow(ForceType::Fire, 4),
         grow(ForceType::Dark, 10),
         ForceType::Nomal,
         -2,
         1,
         {{ForceType::Nomal, 1}}},
        {"Fairy grows with its own items",
         grow(ForceType::Fairy, 4),
         grow(ForceType::Fairy, 5),
         ForceType::Fairy,
         9,
         3,
         {{ForceType::Fairy, 3}}},
        {"Dark at 4, a Fire item turns it neutral",
         grow(ForceType::Dark, 4),
         grow(ForceType::Fire, 6),
         ForceType::Nomal,
         2,
         1,
         {{ForceType::Nomal, 1}}},
        // The negative forces' exact boundary: 5 − 3 = 2 is back in the band (mirrored to −2),
        // 5 − 2 = 3 is not.
        {"Dark at 5, a Fire item of 3 lands on the band's edge",
         grow(ForceType::Dark, 5),
         grow(ForceType::Fire, 3),
         ForceType::Nomal,
         -2,
         1,
         {{ForceType::Nomal, 1}}},
        {"Dark at 5, a Fire item of 2 stays just outside",
         grow(ForceType::Dark, 5),
         grow(ForceType::Fire, 2),
         ForceType::Dark,
         3,
         2,
         {}},
        {"Poison at 5, a Fairy item of 3 lands on the band's edge",
         grow(ForceType::Poison, 5),
         grow(ForceType::Fairy, 3),
         ForceType::Nomal,
         -2,
         1,
         {{ForceType::Nomal, 1}}},
        {"Dark at 4, a big Fire item: neutral at 6, level unchanged",
         grow(ForceType::Dark, 4),
         grow(ForceType::Fire, 10),
         ForceType::Nomal,
         6,
         2,
         {}},
        {"Poison grows with its own items",
         grow(ForceType::Poison, 3),
         grow(ForceType::Poison, 5),
         ForceType::Poison,
         8,
         3,
         {{ForceType::Poison, 3}}},
        {"Robot ignores items",
         gate(ForceType::Robot),
         grow(ForceType::Robot, 5),
         ForceType::Robot,
         6,
         2,
         {}},
        {"Monster ignores items",
         grow(ForceType::Monster, 4),
         grow(ForceType::Fire, 5),
         ForceType::Monster,
         4,
         2,
         {}},
        {"Nomal, a gate gives its force at 6",
         none,
         gate(ForceType::Robot),
         ForceType::Robot,
         6,
         2,
         {{ForceType::Robot, 2}}},
        {"Robot at 6, its own gate: next requirement plus 3",
         gate(ForceType::Robot),
         gate(ForceType::Robot),
         ForceType::Robot,
         11,
         3,
         {{ForceType::Robot, 3}}},
        {"Robot at 11, the rival gate: previous requirement plus 3",
         gates(ForceType::Robot, 2),
         gate(ForceType::Monster),
         ForceType::Robot,
         6,
         2,
         {{ForceType::Robot, 2}}},
        {"Robot at 6, the rival gate takes the rival force",
         gate(ForceType::Robot),
         gate(ForceType::Monster),
         ForceType::Monster,
         6,
         2,
         {{ForceType::Monster, 2}}},
        {"Robot at 17, its own gate stops at the bound",
         gates(ForceType::Robot, 3),
         gate(ForceType::Robot),
         ForceType::Robot,
         20,
         4,
         {}},
        {"Fire at 3, a Fairy gate at level 2 takes Fairy",
         grow(ForceType::Fire, 3),
         gate(ForceType::Fairy),
         ForceType::Fairy,
         6,
         2,
         {{ForceType::Fairy, 2}}},
        {"Dark at 9, a Fire gate at level 3 keeps Dark",
         grow(ForceType::Dark, 9),
         gate(ForceType::Fire),
         ForceType::Dark,
         6,
         2,
         {{ForceType::Dark, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForceExperiencePoint& exp = NewExp();
        c.setUp(exp);
        m_Reports.clear();
        c.grow(exp);
        EXPECT_EQ(exp.ForceType(), c.type);
        EXPECT_EQ(exp.Exp(), c.exp);
        EXPECT_EQ(exp.Level(), c.level);
        EXPECT_EQ(m_Reports, c.reports);
        engine::Destroy(exp.GetSceneObject());
        Hold();
    }
}

TEST_F(ForceExperienceTest, EachPickupSaysWhetherItTookTheCharacterFurtherOrBack) {
    struct Case {
        const char* name;
        ForceType startForce;  // set by a gate first (Nomal: none)
        int startExp;          // then grown to this value
        ForceType item;
        int earn;
        bool isGain;
    };
    const std::vector<Case> cases = {
        {"Nomal, any item is a step towards a force", ForceType::Nomal, 0, ForceType::Dark, 1, true},
        {"Nomal leaning Fire, a Dark item takes it back", ForceType::Nomal, 1, ForceType::Dark, 1, false},
        {"Nomal leaning Fire, a big Dark item makes it Dark", ForceType::Nomal, 1, ForceType::Dark, 4, true},
        {"Fire, its own side's item", ForceType::Fire, 6, ForceType::Fairy, 2, true},
        {"Fire, the other side's item", ForceType::Fire, 6, ForceType::Poison, 2, false},
        {"Fire, out of its force", ForceType::Fire, 6, ForceType::Dark, 5, false},
        {"Dark, its own side's item", ForceType::Dark, 6, ForceType::Monster, 2, true},
        {"Robot, items change nothing", ForceType::Robot, 6, ForceType::Dark, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForceExperiencePoint& exp = NewExp();
        if (c.startForce != ForceType::Nomal)
            exp.Evolution(c.startForce);  // experience 6
        else if (c.startExp > 0)
            exp.Grow(ForceType::Fire, c.startExp);
        ASSERT_EQ(exp.Exp(), c.startForce != ForceType::Nomal ? 6 : c.startExp);
        // What the pickup's sound and the item's ring read: the one growth event, described.
        std::vector<std::pair<GrowthCause, bool>> heard;
        exp.OnGrownAction.Add([&](GrowthCause cause, const GrowthState& before, const GrowthState& after) {
            heard.emplace_back(cause, DescribeGrowth(before, after).verdict != GrowthVerdict::Hurts);
        });
        exp.Grow(c.item, c.earn);
        EXPECT_THAT(heard, ElementsAre(std::pair(GrowthCause::Item, c.isGain)));
        engine::Destroy(exp.GetSceneObject());
    }
}

// From 2 only 4 of the 10 fit above the bound -2. The other 6 are then earned, -2 + 6 = 4, which
// is level 2, and listeners hear only that end result.
TEST_F(ForceExperienceTest, ALossCutShortByTheBoundComesBackAsAGainInTheGivenForce) {
    ForceExperiencePoint& exp = NewExp();
    exp.Grow(ForceType::Fire, 2);  // Nomal at 2
    m_Reports.clear();
    exp.EarnExp(ForceType::Dark, -10);  // 2 -> -2; the 6 cut off return under Dark
    EXPECT_EQ(exp.ForceType(), ForceType::Dark);
    EXPECT_EQ(exp.Exp(), 4);
    EXPECT_EQ(m_Reports, (std::vector<Report>{{ForceType::Dark, 2}}));

    // A loss within the bounds is just a loss.
    m_Reports.clear();
    // 4 - 1 = 3 still meets the threshold of level 2, so nothing is reported, and the Fire passed
    // in does not replace Dark.
    exp.EarnExp(ForceType::Fire, -1);
    EXPECT_EQ(exp.ForceType(), ForceType::Dark);
    EXPECT_EQ(exp.Exp(), 3);
    EXPECT_THAT(m_Reports, IsEmpty());
}

// Subscriptions belong to the component and not to its current experience: they may come before
// the first Init and must survive every later one.
TEST_F(ForceExperienceTest, ListenersHearInTheOrderTheySubscribedAndSeeTheNewForce) {
    auto* exp = engine::SceneObject::Create("Player")->AddComponent<ForceExperiencePoint>();
    std::vector<std::string> heard;
    // Grow items subscribe while the stage is assembled, before the player's Init.
    for (const char* who : {"items", "player", "boss", "status"}) {
        exp->OnChangedLevelAction.Add([&heard, exp, who](ForceType type, int level) {
            // Checked inside the callback, because listeners may read the component back: force
            // and level have to be updated before the report goes out.
            EXPECT_EQ(exp->ForceType(), type);
            EXPECT_EQ(exp->Level(), level);
            heard.push_back(fmt::format("{} {} {}", who, engine::EnumToString(type), level));
        });
    }
    exp->Init(kReq);
    EXPECT_THAT(heard, IsEmpty()) << "a fresh experience reports nothing";
    exp->Grow(ForceType::Fire, 9);
    EXPECT_THAT(heard, ElementsAre("items Fire 3", "player Fire 3", "boss Fire 3", "status Fire 3"));

    // A new stage: fresh and Nomal, the same listeners.
    heard.clear();
    // The list checked below holds only the Poison reports, so this reset from Fire at level 3 was
    // silent too.
    exp->Init(kReq);
    EXPECT_EQ(exp->ForceType(), ForceType::Nomal);
    EXPECT_EQ(exp->Exp(), 0);
    exp->Evolution(ForceType::Poison);
    EXPECT_THAT(heard, ElementsAre("items Poison 2", "player Poison 2", "boss Poison 2", "status Poison 2"));
}

// Items and gates each check the type themselves and name themselves in the error; a refused call
// leaves force and experience alone and reports nothing.
TEST_F(ForceExperienceTest, ForceTypesOutsideTheEnumerationAreRefused) {
    ForceExperiencePoint& exp = NewExp();
    engine::LogCapture log;
    exp.Grow(static_cast<ForceType>(7), 9);
    exp.Evolution(static_cast<ForceType>(-1));
    EXPECT_EQ(exp.ForceType(), ForceType::Nomal);
    EXPECT_EQ(exp.Exp(), 0);
    EXPECT_THAT(m_Reports, IsEmpty());
    EXPECT_THAT(log.Texts(engine::LogLevel::Error),
                ElementsAre("ForceExperiencePoint.Grow: 7 is not a force type; ignored",
                            "ForceExperiencePoint.Evolution: -1 is not a force type; ignored"));
}

// Takes one component through a missing, an empty and an unsorted table. The first two leave it
// without experience, the third is reported but used, which also shows that a failed Init can be
// followed by another.
TEST_F(ForceExperienceTest, TablesThatCannotBeUsedSaySoAndNothingGrows) {
    auto* exp = engine::SceneObject::Create("Player")->AddComponent<ForceExperiencePoint>();
    {
        // Each capture lives in its own block, so its count covers a single Init.
        engine::LogCapture log;
        exp->Init();  // no experience table in this world
        EXPECT_EQ(
            log.Count(engine::LogLevel::Error,
                      "ForceExperiencePoint: the experience table is not loaded; the character cannot grow"),
            1u);
    }
    const std::vector<int> empty;
    {
        engine::LogCapture log;
        exp->Init(empty);
        EXPECT_EQ(
            log.Count(engine::LogLevel::Error,
                      "ForceExperiencePoint: the experience table has no levels; the character cannot grow"),
            1u);
    }
    exp->Grow(ForceType::Fire, 5);
    exp->Evolution(ForceType::Robot);
    // Without a usable table there is no ExperiencePoint, so users of this getter must expect
    // null, while the other getters fall back to level 1, 0 and Nomal.
    EXPECT_EQ(exp->GetExperiencePoint(), nullptr);
    EXPECT_EQ(exp->Level(), 1);
    EXPECT_EQ(exp->Exp(), 0);
    EXPECT_EQ(exp->ForceType(), ForceType::Nomal);

    // Levels 2 and 3 share the threshold 3, which leaves level 2 without a band: 4 lies between 3
    // and 9 and counts as level 3.
    const std::vector<int> unsorted = {-2, 3, 3, 9};
    engine::LogCapture log;
    exp->Init(unsorted);
    EXPECT_THAT(log.Texts(engine::LogLevel::Error),
                ElementsAre("ExpTable: RequireExp 3 of level 3 is not above the 3 of level 2"));
    exp->Grow(ForceType::Fire, 4);
    EXPECT_EQ(exp->Level(), 3) << "still usable by position";
}

TEST_F(ForceExperienceTest, TheShippedTableMakesLevel4TheWinningLevel) {
    auto* table = engine::SceneObject::Create("ExpTable")->AddComponent<ExpTable>();
    table->Init();
    table->LoadTable();
    // Loading may take several updates; the limit of ten makes a failed load end at the assertion
    // below instead of looping forever.
    for (int frame = 0; frame < 10 && !table->IsLoaded(); ++frame) {
        table->ManagedUpdate();
        Hold();
    }
    ASSERT_TRUE(table->IsLoaded());
    auto* exp = engine::SceneObject::Create("Player")->AddComponent<ForceExperiencePoint>();
    engine::LogCapture log;
    // Without an argument, Init finds the table in the world by itself, so the table has to be
    // loaded by now.
    exp->Init();
    EXPECT_THAT(log.Texts(engine::LogLevel::Error), IsEmpty());
    EXPECT_EQ(exp->Level(), 1);
    // Since the component reads the table's own storage, the table must stay alive and unchanged
    // while the experience is in use.
    EXPECT_EQ(exp->GetExperiencePoint()->SortedRequiredExps().data(), table->GetRequireExps().data())
        << "the table's own list, not a copy";
    // Two own gates from neutral: 6, then the next requirement plus 3.
    exp->Evolution(ForceType::Fire);
    exp->Evolution(ForceType::Fire);
    EXPECT_EQ(exp->Level(), 3);
    exp->Evolution(ForceType::Fire);
    EXPECT_EQ(exp->Level(), 4);
}

}  // namespace
}  // namespace forcerun::test

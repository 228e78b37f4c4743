// What the course shows the runner agrees with what running through it does. For every gate and
// item type of the shipped stages, and for every force and experience the runner can reach on
// them, a doorway's label and an item's mark are read off the shipped templates, then the real
// character goes through the doorway (Evolution) or picks the item up (Grow) and the outcome is
// held against what was shown.

#include "GimmickTestSupport.h"

#include "engine/core/Application.h"
#include "engine/ui/text/Language.h"
#include "game/gimmicks/ChoiceGate.h"
#include "game/gimmicks/DoorwayLabel.h"
#include "game/gimmicks/GrowGate.h"
#include "game/gimmicks/ItemEffectMark.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <fstream>
#include <map>
#include <set>

namespace forcerun::test {
namespace {

using F = GameDefine::ForceType;

// One thing a runner can meet: a doorway's force, or an item's force and worth.
struct Encounter {
    bool isDoorway = false;
    F force = F::Nomal;
    int earnExp = 0;
    void ApplyTo(ForceExperiencePoint& runner) const {
        if (isDoorway)
            runner.Evolution(force);
        else
            runner.Grow(force, earnExp);
    }
};

class GrowthLabels : public GimmickWorld {
protected:
    void SetUp() override {
        // The gate and item types the shipped stages use.
        std::ifstream file(engine::Application::DefaultAssetsRoot() / "DataTable" / "TimeTable.json");
        const nlohmann::json table = nlohmann::json::parse(file);
        std::set<int> gateIds;
        std::set<int> itemIds;
        for (const auto& stage : table["Elements"]) {
            for (const auto& gate : stage["Gimmicks"])
                gateIds.insert(gate["Id"].get<int>());
            for (const auto& item : stage["Objects"])
                itemIds.insert(item["Id"].get<int>());
        }
        m_Runner = AddBody({0, 0, -100}, "exp", false).GetComponent<ForceExperiencePoint>();
        float x = 0.0f;
        for (int id : gateIds) {
            auto gate = GateCreator().CreateGate(static_cast<GimmickParam::GimmickType>(id), {x += 20.0f, 0, 0},
                                                 engine::Quat(1, 0, 0, 0));
            ASSERT_TRUE(gate);
            for (const auto& door : gate->Obj()->GetComponent<ChoiceGate>()->Gates()) {
                auto* label = door->GetComponent<DoorwayLabel>();
                ASSERT_NE(label, nullptr) << "every doorway is labelled";
                label->Watch(m_Runner);
                m_Doors.push_back(door.Get());
            }
        }
        for (int id : itemIds) {
            auto item = ItemCreator().CreateGrowItem(static_cast<ObjectParam::ObjectType>(id), {x += 20.0f, 0, 0},
                                                     engine::Quat(1, 0, 0, 0));
            ASSERT_TRUE(item);
            auto* mark = item->Obj()->GetComponent<ItemEffectMark>();
            ASSERT_NE(mark, nullptr) << "every item is marked";
            mark->Watch(m_Runner);
            m_Items.push_back(item->Obj()->GetComponent<GrowItem>());
        }
        for (const GrowGate* door : m_Doors)
            m_Encounters.push_back(Encounter{true, door->ForceType(), 0});
        for (const GrowItem* item : m_Items)
            m_Encounters.push_back(Encounter{false, item->ForceType(), item->EarnExp()});
    }

    /// Every (force, experience) reachable from a fresh runner through these encounters, with a
    /// way to reach it.
    std::map<std::pair<F, int>, std::vector<int>> ReachableStates() {
        std::map<std::pair<F, int>, std::vector<int>> paths;
        std::deque<std::vector<int>> queue{{}};
        while (!queue.empty()) {
            std::vector<int> path = std::move(queue.front());
            queue.pop_front();
            Become(path);
            if (!paths.emplace(std::make_pair(m_Runner->ForceType(), m_Runner->Exp()), path).second)
                continue;
            for (int e = 0; e < static_cast<int>(m_Encounters.size()); ++e) {
                path.push_back(e);
                queue.push_back(path);
                path.pop_back();
            }
        }
        return paths;
    }

    /// A fresh runner led through `path`: every label hears each step as it happens.
    void Become(const std::vector<int>& path) {
        m_Runner->Init(ShippedRequireExps());
        for (int e : path)
            m_Encounters[static_cast<std::size_t>(e)].ApplyTo(*m_Runner);
    }

    ForceExperiencePoint* m_Runner = nullptr;
    std::vector<GrowGate*> m_Doors;
    std::vector<GrowItem*> m_Items;
    std::vector<Encounter> m_Encounters;
};

TEST_F(GrowthLabels, EveryDoorwayAndItemShowsWhatGoingThroughDoesForEveryReachableRunner) {
    const auto states = ReachableStates();
    ASSERT_GT(states.size(), 20u) << "the stages lead to many forces and levels";
    std::set<int> levelsSeen;
    for (const auto& [state, path] : states) {
        for (GrowGate* door : m_Doors) {
            Become(path);
            const auto* label = door->GetComponent<DoorwayLabel>();
            const std::string shownLevel = label->LevelText()->GetText();
            const engine::Rgba32 shownColor = label->LevelText()->Color();
            const std::string shownForce = label->ForceText()->GetText();

            const GrowthState before = m_Runner->State();
            m_Runner->Evolution(door->ForceType());  // what the doorway does when run through
            const GrowthState after = m_Runner->State();
            levelsSeen.insert(before.level);
            const int change = after.level - before.level;
            const std::string where = fmt::format("{} at {} through a {} doorway",
                                                  engine::EnumToString(before.forceType), before.exp,
                                                  engine::EnumToString(door->ForceType()));
            EXPECT_EQ(shownLevel, engine::Language::Format("door.level_change", SignedNumber(change))) << where;
            const auto param = engine::Assets::Load<GrowthLabelParam>("params/GrowthLabelParam");
            const GrowthVerdict verdict =
                change > 0 ? GrowthVerdict::Helps : (change < 0 ? GrowthVerdict::Hurts : GrowthVerdict::None);
            EXPECT_EQ(shownColor, param->ColorOf(verdict)) << where;
            EXPECT_EQ(shownForce.empty(), after.forceType == door->ForceType())
                << where << ": the force it keeps is named only when it is not the doorway's";
            if (!shownForce.empty()) {
                EXPECT_EQ(shownForce, engine::Language::Format("door.keeps_force", ForceName(after.forceType))) << where;
            }
        }
        for (GrowItem* item : m_Items) {
            Become(path);
            const GrowthVerdict shown = item->GetComponent<ItemEffectMark>()->ShownVerdict();
            const GrowthState before = m_Runner->State();
            m_Runner->Grow(item->ForceType(), item->EarnExp());  // what picking it up does
            EXPECT_EQ(shown, DescribeGrowth(before, m_Runner->State()).verdict)
                << engine::EnumToString(before.forceType) << " at " << before.exp << " picking up a "
                << engine::EnumToString(item->ForceType()) << " item";
        }
    }
    EXPECT_TRUE(levelsSeen.count(1) && levelsSeen.count(4)) << "runners from level 1 to the goal's level";
}

TEST_F(GrowthLabels, LabelsChangeTheMomentAnItemChangesTheRunner) {
    m_Runner->Init(ShippedRequireExps());
    GrowGate* fire = nullptr;
    GrowGate* dark = nullptr;
    for (GrowGate* door : m_Doors) {
        if (door->ForceType() == F::Fire && fire == nullptr)
            fire = door;
        if (door->ForceType() == F::Dark && dark == nullptr)
            dark = door;
    }
    ASSERT_TRUE(fire && dark);
    const auto level = [](GrowGate* door) { return door->GetComponent<DoorwayLabel>()->LevelText()->GetText(); };
    const auto keeps = [](GrowGate* door) { return door->GetComponent<DoorwayLabel>()->ForceText()->GetText(); };
    EXPECT_EQ(level(fire), "Lv +1");
    EXPECT_EQ(level(dark), "Lv +1") << "a neutral runner takes either force";

    m_Runner->Grow(F::Fire, 3);  // now Fire, level 2
    EXPECT_EQ(level(fire), "Lv +1");
    EXPECT_EQ(level(dark), "Lv \u00b10") << "at level 2 the rival doorway swaps the force, not the level";
    EXPECT_EQ(keeps(dark), "");

    m_Runner->Evolution(F::Fire);  // level 3
    EXPECT_EQ(level(dark), "Lv \u22121");
    EXPECT_EQ(keeps(dark), engine::Language::Format("door.keeps_force", ForceName(F::Fire)))
        << "a rival doorway at level 3 costs a level and keeps the runner's force";

    // Items read the runner the same way: a Dark item now hurts, a Fairy one helps.
    for (GrowItem* item : m_Items) {
        const GrowthVerdict verdict = item->GetComponent<ItemEffectMark>()->ShownVerdict();
        if (item->ForceType() == F::Dark || item->ForceType() == F::Poison) {
            EXPECT_EQ(verdict, GrowthVerdict::Hurts);
        } else if (item->ForceType() == F::Fire || item->ForceType() == F::Fairy) {
            EXPECT_EQ(verdict, GrowthVerdict::Helps);
        }
    }
}

}  // namespace
}  // namespace forcerun::test

// A whole stage, headless: the shipped time table's stage 1 laid by the stage assembly, the
// shipped character and boss set up in the main game's order, and a finger that steers the
// runner through a chosen doorway of every gate. The run ends at the goal in the outcome the
// choices imply. Stage 1's items are Fire and Fairy: a runner that keeps to Fire reaches level
// 4 and wins, one that keeps to Dark loses to every item it meets, and one that wavers at the
// middle gate is carried back to Fire by the items and still wins.

#include "PlayerFightSupport.h"

#include "data/TimeTable.h"
#include "game/camera/BackgroundManager.h"
#include "game/camera/StageBackgroundColorChanger.h"
#include "game/camera/StageBackgroundColorParam.h"
#include "game/gimmicks/ChoiceGate.h"
#include "game/gimmicks/GimmickCreator.h"
#include "game/gimmicks/GimmickManager.h"
#include "game/gimmicks/GrowGate.h"
#include "game/gimmicks/ObjectCreator.h"
#include "game/gimmicks/ObjectManager.h"
#include "game/stage/StageManager.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace forcerun::test {
namespace {

using engine::LogLevel;
using ForceType = GameDefine::ForceType;

/// The main game's play state: the stage's gates, then the character, then the boss.
class PlayDriver : public engine::Component {
public:
    engine::Ref<StageManager> stage;
    engine::Ref<Player> player;
    engine::Ref<Boss> boss;

protected:
    void OnUpdate() override {
        stage->ManagedUpdate();
        player->ManagedUpdate();
        boss->ManagedUpdate();
    }
};

/// Picks the doorway to run through, gate by gate (0 is the stage's first gate).
using Chooser = std::function<ForceType(int gate, const std::vector<ForceType>& offered)>;

class PlayerStageRun : public FightWorld {
protected:
    /// Lays stage `stageId` from the shipped time table and sets everything up as the main
    /// game's Init state does.
    void LayStage(int stageId) {
        auto* table = engine::SceneObject::Create("TimeTable")->AddComponent<TimeTable>();
        table->Init();
        table->LoadTable();
        for (int frame = 0; frame < 10 && !table->IsLoaded(); ++frame) {
            table->ManagedUpdate();
            App().Step();
        }
        ASSERT_TRUE(table->IsLoaded());

        engine::SceneObject* root = engine::SceneObject::Create("Stage");
        m_Stage = root->AddComponent<StageManager>();
        auto* course = root->AddComponent<CourseManager>();
        course->SetCourseCreator(&NewCreator());
        auto* background = root->AddComponent<BackgroundManager>();
        background->SetBackgroundModel(engine::Resources::LoadTemplate("Background"));
        auto* colors = root->AddComponent<StageBackgroundColorChanger>();
        engine::SceneObject* gates = engine::SceneObject::Create("Gimmicks");
        m_Gimmicks = gates->AddComponent<GimmickManager>();
        auto* gateCreator = gates->AddComponent<GimmickCreator>();
        const auto gimmickParam = engine::Assets::Load<GimmickParam>("params/GimmickParam");
        m_Gimmicks->SetGimmickParam(gimmickParam);
        m_Gimmicks->SetGimmickCreator(gateCreator);
        gateCreator->SetGimmickParam(gimmickParam);
        engine::SceneObject* items = engine::SceneObject::Create("Items");
        auto* itemManager = items->AddComponent<ObjectManager>();
        auto* itemCreator = items->AddComponent<ObjectCreator>();
        const auto objectParam = engine::Assets::Load<ObjectParam>("params/ObjectParam");
        itemManager->SetObjectParam(objectParam);
        itemManager->SetObjectCreator(itemCreator);
        itemCreator->SetObjectParam(objectParam);
        m_Stage->SetPlayerParam(engine::Assets::Load<PlayerParam>("params/PlayerParam"));
        m_Stage->SetStageColorParam(
            engine::Assets::Load<StageBackgroundColorParam>("params/StageBackgroundColorParam"));
        m_Stage->SetManagers(course, m_Gimmicks, itemManager, background, colors);

        // The character exists with the scene; the items made while the stage is laid follow its
        // level before the character itself does.
        m_Player = Make("Player").GetComponent<Player>();
        m_Boss = Make("Boss").GetComponent<Boss>();
        m_Stage->Init(stageId);
        m_Stage->Create();
        m_Player->Init();
        m_Player->SetCourseData(m_Stage->GetCourseData());
        m_Boss->Init();
        m_Stage->ManagedUpdate();
        auto* driver = engine::SceneObject::Create("Play")->AddComponent<PlayDriver>();
        driver->stage.Reset(m_Stage);
        driver->player.Reset(m_Player);
        driver->boss.Reset(m_Boss);
        m_Player->Exp()->OnChangedLevelAction.Add([this](ForceType force, int level) {
            m_Changes.push_back(engine::EnumToString(force) + " " + std::to_string(level));
        });
    }

    /// Runs the stage to its outcome, the finger steering into the chosen doorway of the next
    /// gate that is still standing. Returns the force of each doorway passed, in order.
    std::vector<ForceType> Play(const Chooser& choose) {
        std::vector<ForceType> chosen;
        const auto& gates = m_Gimmicks->GimmickDatas();
        const engine::Vec2 start{270.0f, 300.0f};
        float fingerX = start.x;
        Down(start);
        std::size_t next = 0;
        int gateNumber = -1;
        const GrowGate* target = nullptr;
        for (int frame = 0; frame < 3000 && !m_Player->IsWin() && !m_Player->IsLose(); ++frame) {
            // The next gate nobody has used yet, and the doorway chosen in it.
            while (next < gates.size()) {
                const auto* gate = gates[next].Obj()->GetComponent<ChoiceGate>();
                const bool used = std::any_of(gate->Gates().begin(), gate->Gates().end(),
                                              [](const auto& door) { return door->IsUsed(); });
                if (!used)
                    break;
                if (target != nullptr)
                    chosen.push_back(target->ForceType());
                target = nullptr;
                ++next;
            }
            if (next < gates.size() && target == nullptr) {
                ++gateNumber;
                const auto* gate = gates[next].Obj()->GetComponent<ChoiceGate>();
                std::vector<ForceType> offered;
                for (const auto& door : gate->Gates())
                    offered.push_back(door->ForceType());
                const ForceType pick = choose(gateNumber, offered);
                for (const auto& door : gate->Gates())
                    if (door->ForceType() == pick)
                        target = door.Get();
            }
            // Doorways are children of the gate at their offset across the course.
            const float wanted =
                target != nullptr ? target->GetTransform().LocalPosition().x : m_Player->Mover()->MoveX();
            const float step = std::clamp((wanted - m_Player->Mover()->MoveX()) * 10.0f, -15.0f, 15.0f);
            fingerX += step;
            MoveTo({fingerX, start.y});
        }
        return chosen;
    }

    StageManager* m_Stage = nullptr;
    GimmickManager* m_Gimmicks = nullptr;
    std::vector<std::string> m_Changes;
};

struct RunCase {
    const char* name;
    Chooser choose;
    bool wins;
};

class PlayerStageRunCase : public PlayerStageRun, public ::testing::WithParamInterface<RunCase> {};

TEST_P(PlayerStageRunCase, TheChosenDoorwaysDecideTheOutcomeAtTheGoal) {
    LayStage(1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(m_Gimmicks->GimmickDatas().size(), 3u) << "stage 1 lays three gates";
    int goalLevel = 0;
    m_Player->OnGoalAction.Add([this, &goalLevel] { goalLevel = m_Player->Exp()->Level(); });
    engine::LogCapture log;

    const std::vector<ForceType> chosen = Play(GetParam().choose);
    ASSERT_TRUE(m_Player->IsWin() || m_Player->IsLose()) << "the run reaches the goal and the fight ends";
    ASSERT_EQ(chosen.size(), 3u) << "every gate was passed through a doorway";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(chosen[static_cast<std::size_t>(i)],
                  GetParam().choose(i, {ForceType::Fire, ForceType::Dark}))
            << "gate " << i << ": the finger found the chosen doorway";
    EXPECT_EQ(m_Player->IsWin(), goalLevel >= 4) << "the outcome follows the level at goal entry";
    EXPECT_EQ(m_Player->IsWin(), GetParam().wins) << ::testing::PrintToString(m_Changes);
    EXPECT_EQ(m_Boss->IsWin(), !m_Player->IsWin());
    EXPECT_THAT(log.Texts(LogLevel::Error), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Stage1, PlayerStageRunCase,
    ::testing::Values(
        RunCase{"AlwaysFire", [](int, const std::vector<ForceType>&) { return ForceType::Fire; }, true},
        RunCase{"AlwaysDark", [](int, const std::vector<ForceType>&) { return ForceType::Dark; }, false},
        RunCase{"Wavering",
                [](int gate, const std::vector<ForceType>&) {
                    return gate % 2 == 0 ? ForceType::Fire : ForceType::Dark;
                },
                true}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace forcerun::test

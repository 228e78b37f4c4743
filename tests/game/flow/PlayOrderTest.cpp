// The order of the in-play objects' frame work, seen from inside the frame. The objects are the
// real ones of the shipped scene; two probes ride on what the flow already calls: a gate's
// frame work (an IUpdatable on every gate, so the stage's update reaches it) and a test-only
// subclass of the boss. Each probe samples the runner's position, the status display's position
// and the gauge as they stand when it is called.

#include "FlowTestSupport.h"

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/GameInterfaces.h"
#include "game/boss/Boss.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/player/Player.h"
#include "game/ui/GaugeUI.h"
#include "game/ui/StatusUI.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace forcerun::test {

struct OrderSample {
    std::string who;
    engine::Vec3 player;
    engine::Vec3 status;
    float gauge = 0.0f;
};

inline std::vector<OrderSample>& Samples() {
    static std::vector<OrderSample> samples;
    return samples;
}

inline OrderSample TakeSample(const char* who) {
    OrderSample s{who, {}, {}, 0.0f};
    if (auto* player = Player::Instance())
        s.player = player->GetTransform().Position();
    if (auto* status = engine::FindFirstObjectOfType<StatusUI>())
        s.status = status->GetTransform().LocalPosition();
    if (auto* gauge = engine::FindFirstObjectOfType<GaugeUI>())
        s.gauge = gauge->GaugeValue();
    return s;
}

class FlowProbeGimmick : public engine::Component, public IUpdatable {
public:
    void ManagedUpdate() override { Samples().push_back(TakeSample("stage")); }
};

class FlowProbeBoss : public Boss {
public:
    void ManagedUpdate() override {
        Samples().push_back(TakeSample("boss"));
        Boss::ManagedUpdate();
    }
};

}  // namespace forcerun::test

ENGINE_REGISTER_COMPONENT(forcerun::test::FlowProbeGimmick)
ENGINE_REGISTER_COMPONENT(forcerun::test::FlowProbeBoss)

namespace forcerun::test {
namespace {

class PlayOrderTest : public FlowWorld {
protected:
    void SetUp() override {
        FlowWorld::SetUp();
        for (const auto& entry : fs::directory_iterator(m_Assets.Root() / "templates" / "gimmicks")) {
            const std::string relative = "templates/gimmicks/" + entry.path().filename().string();
            nlohmann::json gate = m_Assets.ReadJson(relative);
            gate["components"].push_back({{"type", "FlowProbeGimmick"}});
            m_Assets.WriteJson(relative, gate);
        }
        nlohmann::json boss = m_Assets.ReadJson("templates/Boss.json");
        for (auto& component : boss["components"])
            if (component["type"] == "Boss")
                component["type"] = "FlowProbeBoss";
        m_Assets.WriteJson("templates/Boss.json", boss);
        Samples().clear();
    }

    AssetsCopy m_Assets;
};

TEST_F(PlayOrderTest, StatusThenStageThenPlayerThenBossThenStatus) {
    Start({}, m_Assets.Root());
    ASSERT_TRUE(StepUntil([this] { return State() == FlowState::Ready; }, 20));
    ASSERT_NE(dynamic_cast<FlowProbeBoss*>(Boss::Instance()), nullptr) << "the probe stands in for the boss";
    EXPECT_THAT(Samples(), ::testing::SizeIs(3)) << "Init ran the stage's update once, one sample per gate";
    TapStart();
    ASSERT_TRUE(StepUntil([this] { return State() == FlowState::Play; }, 120));
    App().Step(30);  // well under way

    auto* player = Player::Instance();
    auto* status = engine::FindFirstObjectOfType<StatusUI>();
    auto* gauge = engine::FindFirstObjectOfType<GaugeUI>();
    ASSERT_TRUE(player != nullptr && status != nullptr && gauge != nullptr);
    for (int frame = 0; frame < 5; ++frame) {
        // Marks that only this frame's work can clear: the display parked off-screen, and
        // experience that the gauge has yet to follow.
        const engine::Vec3 parked{-9999.0f, -9999.0f, 0.0f};
        status->GetTransform().SetLocalPosition(parked);
        player->Exp()->Grow(GameDefine::ForceType::Fire, 1);
        const engine::Vec3 playerBefore = player->GetTransform().Position();
        const float gaugeBefore = gauge->GaugeValue();
        Samples().clear();

        App().Step();

        const engine::Vec3 playerAfter = player->GetTransform().Position();
        const engine::Vec3 statusAfter = status->GetTransform().LocalPosition();
        ASSERT_NE(playerAfter, playerBefore) << "the runner moves this frame";
        ASSERT_NE(gauge->GaugeValue(), gaugeBefore) << "the gauge moves this frame";
        ASSERT_NE(statusAfter, parked) << "the display followed the runner";

        std::vector<std::string> order;
        for (const auto& s : Samples())
            order.push_back(s.who);
        ASSERT_THAT(order, ::testing::ElementsAre("stage", "stage", "stage", "boss")) << "frame " << frame;
        const OrderSample& stage = Samples().front();
        const OrderSample& boss = Samples().back();
        EXPECT_EQ(stage.status, statusAfter) << "the status display followed before the stage's update";
        EXPECT_EQ(stage.player, playerBefore) << "the runner moves after the stage's update";
        EXPECT_EQ(boss.player, playerAfter) << "the runner has moved before the boss's update";
        EXPECT_EQ(boss.gauge, gaugeBefore) << "the gauge moves after the boss's update";
    }
}

}  // namespace
}  // namespace forcerun::test

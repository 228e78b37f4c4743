// The goal fight drawn offscreen on a phone held upright, through the game's camera rig: the play
// view until the goal, then the goal view the main game fades to, with the fight's panel of the
// shipped game UI over it. Both fighters, the kick's effect, the two levels and the boss's bar
// drained by the kick must be in the picture.
//
// FORCERUN_GOAL_PICTURE=<folder> writes the frame as goal.png there (docs/goal.png is made so).

#include "../player/PlayerFightSupport.h"

#include "engine/core/Assets.h"
#include "engine/platform/FrameHosts.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderTarget.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraParam.h"
#include "game/camera/GoalViewChanger.h"
#include "game/camera/StageBackgroundColorParam.h"
#include "game/ui/GaugeUI.h"
#include "game/ui/GoalFightUI.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace forcerun::test {
namespace {

using engine::Rgba32;
using engine::Vec3;
using ForceType = GameDefine::ForceType;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class GoalView : public FightWorld {
public:
    explicit GoalView(engine::IFrameHost* host) : FightWorld(host) {}
    void TestBody() override {}
    using FightWorld::Frame;
    using FightWorld::m_Boss;
    using FightWorld::m_Frame;
    using FightWorld::m_Played;
    using FightWorld::m_Player;

    /// The shipped stage look at `force` and `level`, the rig with the shipped views following
    /// the character, and the goal view switched to when the goal is entered.
    void Build(ForceType force, int level) {
        SetUpStage(20.0f);
        Evolve(force, level - 1);
        auto colors = engine::Assets::Load<StageBackgroundColorParam>("params/StageBackgroundColorParam");
        m_Sky = colors->GetBackgroundColor(force, level);

        engine::SceneObject* rig = engine::SceneObject::Create("Camera Rig");
        engine::SceneObject* node = engine::SceneObject::Create("Main Camera", rig);
        m_Camera = node->AddComponent<engine::Camera>();
        m_Camera->SetBackgroundColor(m_Sky);
        m_Camera->SetFarClipPlane(200.0f);
        m_Camera->SetMain(true);
        engine::SceneObject::Create("Directional Light")
            ->AddComponent<engine::Light>()
            ->GetTransform()
            .SetEulerAngles({50.0f, -30.0f, 0.0f});
        auto* controller = rig->AddComponent<CameraController>();
        controller->SetRig(rig, node, m_Camera, nullptr);
        controller->SetCameraParam(engine::Assets::Load<CameraParam>("params/CameraPlay"));
        controller->SetFollowTargetTransform(&m_Player->GetSceneObject());
        auto* goalView = rig->AddComponent<GoalViewChanger>();
        goalView->Setup(engine::Assets::Load<CameraParam>("params/CameraGoal"), controller,
                        {&m_Boss->GetSceneObject()});
        m_Player->OnGoalAction.Add([goalView] { goalView->ChangeView(); });

        // The game's screens with only the fight's panel in use: the ready screen is long gone.
        engine::SceneObject& ui = Make("ui/MainGameUI");
        ui.FindChild("SafeArea")->FindChild("ReadyUI")->SetActive(false);
        m_Panel = ui.GetComponentInChildren<GoalFightUI>(true);
        ASSERT_NE(m_Panel, nullptr);
        m_Panel->Init();
    }

    /// A frame, with the panel's update as the main flow makes it in play.
    void PlayFrame() {
        Frame();
        m_Panel->ManagedUpdate();
    }

    bool IsSky(Rgba32 c) const {
        return std::abs(c.r - m_Sky.r) + std::abs(c.g - m_Sky.g) + std::abs(c.b - m_Sky.b) < 40;
    }
    /// Share of the pixels around `world` (a box of `half` pixels each way) that are not sky.
    double Covered(engine::OffscreenHost& host, const Vec3& world, int half) const {
        const Vec3 s = m_Camera->WorldToScreenPoint(world);
        int shown = 0;
        int all = 0;
        for (int y = static_cast<int>(s.y) - half; y <= static_cast<int>(s.y) + half; y += 2)
            for (int x = static_cast<int>(s.x) - half; x <= static_cast<int>(s.x) + half; x += 2) {
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
                    continue;
                ++all;
                shown += IsSky(host.PixelAt(x, y)) ? 0 : 1;
            }
        return all == 0 ? 0.0 : static_cast<double>(shown) / all;
    }

    engine::Camera* m_Camera = nullptr;
    GoalFightUI* m_Panel = nullptr;
    Rgba32 m_Sky{};
};

TEST(GoalRender, TheFightMidAttackShowsBothFightersAndTheKicksEffect) {
    std::string error;
    auto host = engine::OffscreenHost::Create(kWidth, kHeight, {}, 1, &error);
    ASSERT_TRUE(host) << error;
    host->SetRenderEveryFrame(true);
    GoalView view(host.get());
    view.Build(ForceType::Fire, 4);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    // Run to the first kick's effect, then let it bloom for a tenth of a second.
    view.PlayFrame();
    view.m_Played.clear();  // the power-up of the set-up
    while (view.m_Played.empty() && view.m_Frame < 900)
        view.PlayFrame();
    ASSERT_FALSE(view.m_Played.empty()) << "the first kick lands";
    ASSERT_EQ(view.m_Played.front().type, EffectParam::EffectType::AttackSmash);
    for (int i = 0; i < 6; ++i)
        view.PlayFrame();
    EXPECT_EQ(view.m_Player->GoalProduction()->CurrState(), PlayerGoalProduction::State::Recoil);

    const Vec3 runner = view.m_Player->GetTransform().Position() + Vec3(0.0f, 1.0f, 0.0f);
    const Vec3 boss = view.m_Boss->GetTransform().Position() + Vec3(0.0f, 2.5f, 0.0f);
    for (const Vec3& at : {runner, boss}) {
        const Vec3 s = view.m_Camera->WorldToScreenPoint(at);
        EXPECT_TRUE(s.z > 0.0f && s.x > 0.0f && s.x < kWidth && s.y > 0.0f && s.y < kHeight)
            << "on screen: " << s.x << ", " << s.y;
    }
    EXPECT_GT(view.Covered(*host, runner, 20), 0.4) << "the character is drawn where it stands";
    EXPECT_GT(view.Covered(*host, boss, 40), 0.5) << "the boss is drawn where it stands";
    EXPECT_GT(view.Covered(*host, view.m_Played.front().position, 30), 0.2) << "the impact shows";
    EXPECT_EQ(view.m_Panel->RunnerLevelText()->GetText(), "Lv 4");
    EXPECT_FLOAT_EQ(view.m_Panel->CanvasGroup()->Alpha(), 1.0f) << "the panel is up by the first kick";
    EXPECT_LT(view.m_Panel->HealthGauge()->GaugeValue(), 1.0f) << "the kick drained the boss's bar";

    if (const char* folder = std::getenv("FORCERUN_GOAL_PICTURE")) {
        EXPECT_TRUE(engine::WritePng(std::filesystem::path(folder) / "goal.png", kWidth, kHeight,
                                     host->LastFrame(), &error))
            << error;
    }
}

}  // namespace
}  // namespace forcerun::test

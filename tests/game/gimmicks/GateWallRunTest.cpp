// The shipped character runs through a shipped gate: the doorway it uses closes the gate, the
// gate's wall plays its sounds and shatters both panes, the one on the character's way first,
// and the pieces fly on ahead of the gate.
// Drawn offscreen through the game's play view, the pieces show where they fly.
//
// FORCERUN_BREAK_PICTURE=<folder> writes the drawn frame as break.png there (docs/break.png is
// made so).

#include "../player/PlayerFightSupport.h"

#include "engine/core/Assets.h"
#include "engine/core/Random.h"
#include "engine/platform/FrameHosts.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderTarget.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraParam.h"
#include "game/camera/StageBackgroundColorParam.h"
#include "game/gimmicks/ChoiceGate.h"
#include "game/gimmicks/GimmickCreator.h"
#include "game/gimmicks/GimmickWall.h"
#include "services/AudioManager.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace forcerun::test {
namespace {

using engine::Vec3;

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr float kGateZ = 15.0f;

/// The main game's order in play: the stage's gimmicks, then the character.
class WallDriver : public engine::Component {
public:
    engine::Ref<GimmickWall> wall;
    engine::Ref<Player> player;

protected:
    void OnUpdate() override {
        if (GimmickWall* w = wall.Get())
            w->ManagedUpdate();
        if (Player* p = player.Get())
            p->ManagedUpdate();
    }
};

class GateWallRun : public FightWorld {
public:
    explicit GateWallRun(engine::IFrameHost* host = nullptr) : FightWorld(host) {}
    void TestBody() override {}
    using FightWorld::Frame;
    using FightWorld::m_Player;

    /// The character on a straight, and a Fire or Dark gate ahead whose left doorway stands on
    /// the character's line.
    void Build() {
        engine::Random::Seed(4);
        SetUpStage(40.0f);
        m_Driver->running = false;
        m_Audio = engine::SceneObject::Create("Audio")->AddComponent<AudioManager>();
        m_Audio->SetSEParam(engine::Assets::Load<SEParam>("params/SEParam"));
        engine::SceneObject* gimmicks = engine::SceneObject::Create("Gimmicks");
        auto* creator = gimmicks->AddComponent<GimmickCreator>();
        creator->SetGimmickParam(engine::Assets::Load<GimmickParam>("params/GimmickParam"));
        auto made = creator->CreateGate(GimmickParam::GimmickType::Fire_Dark_Gate, Vec3(2.5f, 0.0f, kGateZ),
                                        engine::Quat(1, 0, 0, 0));
        ASSERT_TRUE(made);
        m_Gate = made->Obj()->GetComponent<ChoiceGate>();
        m_Wall = made->Obj()->GetComponent<GimmickWall>();
        ASSERT_NE(m_Wall, nullptr) << "the gate template carries the wall";
        ASSERT_EQ(m_Wall->BreakableSurfaces().size(), 2u) << "its two panes";
        ASSERT_EQ(dynamic_cast<GimmickWall*>(made->Updatable()), m_Wall) << "the gimmick manager updates it";
        auto* driver = engine::SceneObject::Create("Play")->AddComponent<WallDriver>();
        driver->wall.Reset(m_Wall);
        driver->player.Reset(m_Player);
    }

    /// Frames until the gate is used (at most `limit`).
    bool RunToGate(int limit = 600) {
        for (int i = 0; i < limit && !m_Gate->IsUsed(); ++i)
            Frame();
        return m_Gate->IsUsed();
    }

    std::vector<BreakableSurface*> Pieces() const {
        std::vector<BreakableSurface*> out;
        for (const auto& ref : m_Wall->BreakableSurfaces())
            if (BreakableSurface* s = ref.Get(); s != nullptr && s->IsBroken() && !s->IsShattered())
                out.push_back(s);
        return out;
    }

    AudioManager* m_Audio = nullptr;
    ChoiceGate* m_Gate = nullptr;
    GimmickWall* m_Wall = nullptr;
};

TEST(GateWallRun, TheCharacterCrashesThroughAPaneAndThePiecesFlyAhead) {
    GateWallRun run;
    run.Build();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    engine::LogCapture log;
    const std::vector<engine::Ref<BreakableSurface>> panes = run.m_Wall->BreakableSurfaces();

    ASSERT_TRUE(run.RunToGate()) << "the character reaches the gate";
    EXPECT_GE(run.m_Audio->GetPlayingCount(SEParam::SEType::Attack), 1);
    EXPECT_GE(run.m_Audio->GetPlayingCount(SEParam::SEType::Break), 1);
    const float power = run.m_Player->CurrMoveSpeed() + 10.0f;
    const auto expectPushed = [power](const std::vector<BreakableSurface*>& pieces) {
        for (BreakableSurface* piece : pieces) {
            // Pushed along the gate's forward (+z) by half the power, sideways by at most half of it.
            const Vec3 v = piece->Body()->Velocity();
            EXPECT_NEAR(v.z, power * 0.5f, 1e-3f);
            EXPECT_LE(std::fabs(v.x), power * 0.5f + 1e-3f);
        }
    };
    // The pane of the doorway the character runs through shatters in the frame of the pass, the
    // other one a frame later.
    EXPECT_FALSE(panes[0]) << "the left pane, on the character's line, shattered and is gone";
    ASSERT_TRUE(panes[1]) << "the right pane waits for the next frame";
    EXPECT_FALSE(panes[1]->IsBroken());
    const std::vector<BreakableSurface*> first = run.Pieces();
    EXPECT_GE(first.size(), 3u);
    expectPushed(first);

    run.Frame();
    EXPECT_FALSE(panes[1]) << "every pane of the used gate shattered and is gone";
    std::vector<BreakableSurface*> second = run.Pieces();
    std::erase_if(second, [&first](BreakableSurface* p) { return std::find(first.begin(), first.end(), p) != first.end(); });
    EXPECT_GE(second.size(), 3u);
    expectPushed(second);

    run.Frame();
    EXPECT_THAT(run.m_Wall->BreakableSurfaces(), ::testing::Each(::testing::Truly([](const auto& ref) {
                    return ref.Get() != nullptr && ref->IsBroken();
                })))
        << "the panes are gone, the list holds pieces only";
    for (int i = 0; i < 20; ++i)
        run.Frame();
    const std::vector<BreakableSurface*> pieces = run.Pieces();
    ASSERT_FALSE(pieces.empty());
    // Pieces the character catches up with break again along their own tumbled frames, so a few
    // may fly any way; the shower as a whole goes on ahead.
    float meanZ = 0.0f;
    int ahead = 0;
    for (BreakableSurface* piece : pieces) {
        const Vec3 p = piece->GetTransform().Position();
        ahead += p.z > kGateZ ? 1 : 0;
        meanZ += p.z / static_cast<float>(pieces.size());
    }
    EXPECT_GT(meanZ, kGateZ + 2.0f) << "a third of a second later the pieces are well ahead of the gate";
    EXPECT_GE(ahead * 10, static_cast<int>(pieces.size()) * 9) << "nine in ten are past the gate";
    EXPECT_THAT(log.Texts(engine::LogLevel::Error), ::testing::IsEmpty());

    // The life time runs out (pieces the character runs into later start a life of their own):
    // nothing is left of the panes.
    for (int i = 0; i < 600 && !run.m_Wall->BreakableSurfaces().empty(); ++i)
        run.Frame();
    EXPECT_TRUE(run.m_Wall->BreakableSurfaces().empty());
}

TEST(GateWallRender, ThePiecesOfAShatteredPaneAreDrawnAheadOfTheCharacter) {
    std::string error;
    auto host = engine::OffscreenHost::Create(kWidth, kHeight, {}, 1, &error);
    ASSERT_TRUE(host) << error;
    host->SetRenderEveryFrame(true);
    GateWallRun view(host.get());
    view.Build();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    const auto colors = engine::Assets::Load<StageBackgroundColorParam>("params/StageBackgroundColorParam");
    const engine::Rgba32 sky = colors->GetBackgroundColor(GameDefine::ForceType::Nomal, 1);
    engine::SceneObject* rig = engine::SceneObject::Create("Camera Rig");
    engine::SceneObject* node = engine::SceneObject::Create("Main Camera", rig);
    auto* camera = node->AddComponent<engine::Camera>();
    camera->SetBackgroundColor(sky);
    camera->SetFarClipPlane(200.0f);
    camera->SetMain(true);
    engine::SceneObject::Create("Directional Light")
        ->AddComponent<engine::Light>()
        ->GetTransform()
        .SetEulerAngles({50.0f, -30.0f, 0.0f});
    auto* controller = rig->AddComponent<CameraController>();
    controller->SetRig(rig, node, camera, nullptr);
    controller->SetCameraParam(engine::Assets::Load<CameraParam>("params/CameraPlay"));
    controller->SetFollowTargetTransform(&view.m_Player->GetSceneObject());

    ASSERT_TRUE(view.RunToGate());
    for (int i = 0; i < 9; ++i)
        view.Frame();
    const std::vector<BreakableSurface*> pieces = view.Pieces();
    ASSERT_FALSE(pieces.empty());
    const std::vector<engine::Rgba32> shattered = host->LastFrame();
    std::vector<Vec3> middles;
    for (BreakableSurface* piece : pieces) {
        engine::Vec2 centre(0.0f);
        for (const engine::Vec2& p : piece->Polygon())
            centre += p / static_cast<float>(piece->Polygon().size());
        middles.push_back(
            camera->WorldToScreenPoint(piece->GetTransform().TransformPoint(Vec3(centre, 0.0f))));
    }
    // The same view a frame on with the pieces hidden: where a piece was drawn, the picture changes.
    for (BreakableSurface* piece : pieces)
        piece->GetComponent<engine::MeshRenderer>()->SetEnabled(false);
    view.Frame();
    int drawn = 0;
    int onScreen = 0;
    for (const Vec3& s : middles) {
        if (!(s.z > 0.0f && s.x >= 0.0f && s.y >= 0.0f && s.x < kWidth && s.y < kHeight))
            continue;
        ++onScreen;
        const int x = static_cast<int>(s.x);
        const int y = static_cast<int>(s.y);
        const engine::Rgba32 with =
            shattered[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
        const engine::Rgba32 without = host->PixelAt(x, y);
        const int difference =
            std::abs(with.r - without.r) + std::abs(with.g - without.g) + std::abs(with.b - without.b);
        drawn += difference > 30 ? 1 : 0;
    }
    EXPECT_GE(onScreen, 4) << "the pieces fly in view";
    // A piece seen edge on, or behind the character, may not cover its own middle.
    EXPECT_GE(drawn * 2, onScreen) << "the pieces are drawn where they are";

    if (const char* folder = std::getenv("FORCERUN_BREAK_PICTURE")) {
        EXPECT_TRUE(
            engine::WritePng(std::filesystem::path(folder) / "break.png", kWidth, kHeight, shattered, &error))
            << error;
    }
}

}  // namespace
}  // namespace forcerun::test

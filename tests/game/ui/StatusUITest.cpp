// The in-play status display over a real force experience, in frames of 1/16 s (exact in binary).
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/player/Player.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/GaugeUI.h"
#include "game/ui/StatusUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace forcerun {
namespace {

using engine::Rgba32;
using engine::Vec3;
using ForceType = GameDefine::ForceType;

// Experience bounds of the levels: 3 starts level 2 and 8 starts level 3, so level 2 covers 3 to
// 7.
const std::vector<int> kReq = {-2, 3, 8, 14, 21};
constexpr float kDt = 1.0f / 16.0f;

// The constructor only starts the application. Each test calls Build itself, which lets a test put
// objects such as a camera into the scene before the display is initialised.
class StatusWorld : public ::testing::Test {
protected:
    StatusWorld() {
        engine::AppSettings settings;
        settings.headless = true;
        settings.fixedDeltaTime = kDt;
        settings.assetsRoot = FORCERUN_TEST_ASSETS_DIR;
        m_App = std::make_unique<engine::Application>(settings);
        // ASSERT_TRUE returns from its function and so cannot be used in a constructor; a failed
        // start is recorded and the test body still runs.
        EXPECT_TRUE(m_App->Start());
    }

    void Step(int frames = 1) { m_App->Step(frames); }
    /// The flow's in-play frame for the display, without the stage.
    void PlayFrames(int frames) {
        // The display is driven by hand on both sides of the application's frame, so its
        // ManagedUpdate comes after the frame has advanced the time. Sixteen rounds make one
        // second.
        for (int i = 0; i < frames; ++i) {
            m_Status->ManagedPrevUpdate();
            Step();
            m_Status->ManagedUpdate();
        }
    }

    void Build() {
        engine::SceneObject* playerObject = engine::SceneObject::Create("Player");
        m_Exp = playerObject->AddComponent<ForceExperiencePoint>();
        m_Exp->Init(kReq);
        m_Player = playerObject->AddComponent<Player>();

        engine::SceneObject* canvasObject = engine::SceneObject::Create("GamePlayUI");
        canvasObject->AddComponent<engine::RectTransform>();
        canvasObject->AddComponent<engine::Canvas>();
        canvasObject->AddComponent<engine::CanvasGroup>();
        engine::SceneObject* status = engine::SceneObject::Create("Status", canvasObject);
        status->AddComponent<engine::RectTransform>();
        engine::SceneObject* name = engine::SceneObject::Create("ForceName", status);
        name->AddComponent<engine::RectTransform>();
        m_ForceText = name->AddComponent<engine::Image>();
        engine::SceneObject* gauge = engine::SceneObject::Create("Gauge", status);
        gauge->AddComponent<engine::RectTransform>();
        m_GaugeImage = gauge->AddComponent<engine::Image>();
        // The alpha of 200 is a marker: the level change test checks that it survives the tint
        // fade.
        m_GaugeImage->SetColor(Rgba32{255, 255, 255, 200});
        m_Gauge = gauge->AddComponent<GaugeUI>();
        m_Gauge->SetImage(m_GaugeImage);

        m_Status = status->AddComponent<StatusUI>();
        auto colors = std::make_shared<ColorList>();
        auto sprites = std::make_shared<SpriteList>();
        std::vector<std::shared_ptr<engine::Sprite>> pictures;
        // One picture for each entry of kColors, since a force's number picks from both lists.
        // They are separate objects, so comparing pointers tells which one is shown.
        for (int i = 0; i < 7; ++i) {
            pictures.push_back(std::make_shared<engine::Sprite>());
        }
        m_Sprites = pictures;
        sprites->SetSprites(pictures);
        colors->SetColors(kColors);
        m_Status->SetLists(colors, sprites);
        m_Status->SetPlayer(m_Player);
        // The name image is passed for both of the first two parts, so the swapped picture, the
        // flash's scale and its colour can all be read from one object.
        m_Status->SetParts(m_ForceText, m_ForceText, m_Gauge, m_GaugeImage);
        // A flash that grows the name to 1.5 and settles back, and a colour that goes all the way.
        m_Status->SetCurves(engine::Curve({{0.0f, 1.0f}, {0.5f, 1.5f}, {1.0f, 1.0f}}),
                            engine::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
        m_GamePlay = canvasObject->AddComponent<GamePlayUI>();
        // Init runs once the player, lists, parts and curves are set; the gauge is expected to
        // show the fresh experience straight after it, before any frame.
        m_Status->Init();
    }

    // Indexed by the number of a ForceType, so entry 1 is the colour expected for Fire.
    const std::vector<Rgba32> kColors = {
        {255, 255, 255, 255}, {255, 64, 0, 255},  {96, 0, 160, 255},  {255, 128, 224, 255},
        {128, 224, 0, 255},   {160, 160, 176, 255}, {64, 128, 32, 255},
    };

    // Owns the world; the raw pointers below refer to objects in it and are valid only while it
    // lives.
    std::unique_ptr<engine::Application> m_App;
    ForceExperiencePoint* m_Exp = nullptr;
    Player* m_Player = nullptr;
    engine::Image* m_ForceText = nullptr;
    engine::Image* m_GaugeImage = nullptr;
    GaugeUI* m_Gauge = nullptr;
    StatusUI* m_Status = nullptr;
    GamePlayUI* m_GamePlay = nullptr;
    std::vector<std::shared_ptr<engine::Sprite>> m_Sprites;
};

TEST_F(StatusWorld, GaugeTargetFollowsTheExperience) {
    Build();
    struct Case {
        ForceType type;
        int amount;
        // In the neutral band the target is (exp + 2) / 4, so 0 gives 0.5. At level 2 it is (exp -
        // 3) / 4, so 5 gives 0.5 and 4 gives 0.25; dividing by the 5 up to the next level's start
        // would give 0.4 and 0.2.
        float target;
    };
    // Each case from a fresh experience: the neutral band reads -2..2 as 0..1; in a force the
    // span of the level (3..7 at level 2).
    const Case cases[] = {
        {ForceType::Dark, 2, 0.0f},  // Nomal at -2
        {ForceType::Fire, 0, 0.5f},  // Nomal at 0
        {ForceType::Fire, 2, 1.0f},  // Nomal at 2
        {ForceType::Fire, 3, 0.0f},  // Fire at 3, level 2
        {ForceType::Fire, 5, 0.5f},  // Fire at 5
        {ForceType::Dark, 4, 0.25f},  // Dark at 4
    };
    for (const Case& c : cases) {
        m_Exp->Init(kReq);
        if (c.amount != 0)
            m_Exp->Grow(c.type, c.amount);
        EXPECT_FLOAT_EQ(m_Status->CalcGaugeValue(), c.target)
            << engine::EnumToString(c.type) << " +" << c.amount << " exp " << m_Exp->Exp();
    }
}

TEST_F(StatusWorld, TheGaugeStartsAtTheFreshExperienceAndEasesTowardsItsTarget) {
    Build();
    EXPECT_EQ(m_GamePlay->StatusUI(), m_Status);
    EXPECT_FLOAT_EQ(m_Gauge->GaugeValue(), 0.5f);  // Nomal at 0
    EXPECT_FLOAT_EQ(m_GaugeImage->FillAmount(), 0.5f);
    m_Exp->Grow(ForceType::Fire, 2);  // target 1
    PlayFrames(16);                   // 1 s at 0.05 a second
    // Each frame adds 0.05 / 16 = 0.003125 whatever gap is left, so sixteen frames take 0.5 to
    // 0.55.
    EXPECT_NEAR(m_Gauge->GaugeValue(), 0.55f, 1e-5f);
    EXPECT_NEAR(m_GaugeImage->FillAmount(), 0.55f, 1e-5f);
}

TEST_F(StatusWorld, GaugeFillsInTwentySecondsAndNeverPassesItsTarget) {
    Build();
    // Init sets the shown value at once, while SetValue only sets the target that ManagedUpdate
    // moves towards.
    m_Gauge->Init(0.0f);
    m_Gauge->SetValue(1.0f);
    for (int i = 0; i < 19 * 16; ++i) {
        Step();
        m_Gauge->ManagedUpdate();
    }
    EXPECT_NEAR(m_Gauge->GaugeValue(), 0.95f, 1e-4f);
    // Sixteen more frames would make the full 20 s; the seventeenth absorbs rounding in the summed
    // steps and shows that the value stops at 1.
    for (int i = 0; i < 17; ++i) {
        Step();
        m_Gauge->ManagedUpdate();
    }
    EXPECT_FLOAT_EQ(m_Gauge->GaugeValue(), 1.0f);

    // Just below: reached in one frame, not passed.
    m_Gauge->SetValue(0.999f);
    // The gap of 0.001 is smaller than one step of 0.003125, so an unclamped step would overshoot
    // to about 0.9969.
    Step();
    m_Gauge->ManagedUpdate();
    EXPECT_FLOAT_EQ(m_Gauge->GaugeValue(), 0.999f);

    // Outside the range: held at the bound.
    m_Gauge->SetValue(-0.5f);
    // Falling from 0.999 to 0 takes 19.98 s. After 21 s an unbounded value would be near -0.051,
    // so the checks for 0 prove the bound.
    for (int i = 0; i < 21 * 16; ++i) {
        Step();
        m_Gauge->ManagedUpdate();
    }
    EXPECT_FLOAT_EQ(m_Gauge->GaugeValue(), 0.0f);
    EXPECT_FLOAT_EQ(m_GaugeImage->FillAmount(), 0.0f);
}

TEST_F(StatusWorld, ALevelChangeSwapsTheNameFadesTheGaugeAndFlashes) {
    Build();
    m_Exp->Grow(ForceType::Fire, 3);  // Nomal -> Fire, level 2
    // No frame has run since Grow, so the display must have reacted within that call.
    EXPECT_EQ(m_ForceText->GetSprite(), m_Sprites[1]);
    EXPECT_TRUE(m_Status->IsLevelUp());
    EXPECT_EQ(m_Status->LevelUpColor(), kColors[1]);

    // The flash lasts 0.75 s, and six frames are 0.375 s, half of it.
    PlayFrames(6);  // t = 0.5: the flash at its peak, half way to the colour
    EXPECT_NEAR(m_ForceText->GetTransform().LocalScale().x, 1.5f, 1e-4f);
    const Rgba32 mid = m_ForceText->Color();
    // Half way from white to Fire's {255, 64, 0} is about 159 green and 127 blue, with 1 allowed
    // for rounding. Red is 255 at both ends and would show nothing.
    EXPECT_NEAR(mid.g, (255 + 64) / 2, 1);
    EXPECT_NEAR(mid.b, 255 / 2, 1);

    PlayFrames(6);  // 0.75 s: done, the last look stays
    EXPECT_FALSE(m_Status->IsLevelUp());
    EXPECT_EQ(m_ForceText->Color(), kColors[1]);
    EXPECT_NEAR(m_ForceText->GetTransform().LocalScale().x, 1.0f, 1e-4f);
    // The gauge's tint has faded to the force's colour over 0.5 s; its alpha is left alone.
    const engine::Vec4 tint = m_GaugeImage->CanvasTint();
    EXPECT_NEAR(tint.r, kColors[1].r / 255.0f, 1e-3f);
    EXPECT_NEAR(tint.g, kColors[1].g / 255.0f, 1e-3f);
    EXPECT_NEAR(tint.b, kColors[1].b / 255.0f, 1e-3f);
    EXPECT_FLOAT_EQ(tint.a, 1.0f);
    // The fade works on the canvas tint, which is kept apart from the image's own colour, so the
    // alpha given in Build is unchanged.
    EXPECT_EQ(m_GaugeImage->Color().a, 200);
}

TEST_F(StatusWorld, ASecondChangeRestartsTheFlashWithItsColour) {
    Build();
    m_Exp->Grow(ForceType::Fire, 3);
    PlayFrames(5);                // 0.3125 s in
    m_Exp->Evolution(ForceType::Dark);  // a gate: the rival force
    // The resulting force is read back from the experience and used as the index, so the test
    // needs only that it is no longer Fire.
    ASSERT_NE(m_Exp->ForceType(), ForceType::Fire);
    const auto force = static_cast<std::size_t>(m_Exp->ForceType());
    EXPECT_EQ(m_Status->LevelUpColor(), kColors[force]);
    EXPECT_FLOAT_EQ(m_Status->ElapsedTime(), 0.0f);
    // Eleven frames are 0.6875 s, just short of the end. Without a restart the clock would stand
    // at 16 frames, 1 s, and the flash would be over.
    PlayFrames(11);
    EXPECT_TRUE(m_Status->IsLevelUp());
    PlayFrames(1);  // 0.75 s after the second change
    EXPECT_FALSE(m_Status->IsLevelUp());
    EXPECT_EQ(m_ForceText->Color(), kColors[force]);
}

TEST_F(StatusWorld, FollowsTheCharacterOnTheScreen) {
    engine::SceneObject* cameraObject = engine::SceneObject::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetMain(true);
    // The unrotated camera looks along +z, so a point at x 0 and height 3.5 lands in the middle of
    // the screen at any depth in front of it.
    cameraObject->GetTransform().SetPosition(Vec3(0.0f, 3.5f, -10.0f));
    Build();
    PlayFrames(1);
    // The head point straight ahead of the camera: the middle of the screen.
    const auto corners = m_Status->GetComponent<engine::RectTransform>()->GetWorldCorners();
    const Vec3 centre = (corners[0] + corners[2]) * 0.5f;
    EXPECT_NEAR(centre.x, static_cast<float>(engine::Screen::Width()) * 0.5f, 0.5f);
    EXPECT_NEAR(centre.y, static_cast<float>(engine::Screen::Height()) * 0.5f, 0.5f);

    m_Player->GetTransform().SetPosition(Vec3(2.0f, 0.0f, 0.0f));
    PlayFrames(1);
    const auto moved = m_Status->GetComponent<engine::RectTransform>()->GetWorldCorners();
    // The exact shift depends on the camera's projection and the screen size, so only a clear move
    // to the right is required, by more than 10 pixels.
    EXPECT_GT(((moved[0] + moved[2]) * 0.5f).x, centre.x + 10.0f);
}

}  // namespace
}  // namespace forcerun

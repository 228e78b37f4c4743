/*
 * Builds a headless game world for the screen tests, sends it finger input and takes it down
 * again. StartWorld starts the application, creates the camera, managers and player by hand, then
 * instantiates the fade and UI templates and runs one frame. Tap and CentreOnScreen need that
 * running application and its laid-out rects, so StartWorld comes first.
 */
#include "ScreensTestSupport.h"

#include "ShippedAssets.h"

#include "engine/core/Assets.h"
#include "engine/core/Screen.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/player/Player.h"
#include "game/ui/MainGameUI.h"
#include "services/AudioManager.h"
#include "services/EffectManager.h"

namespace forcerun::test {

void ScreensWorld::StartWorld(int width, int height, engine::IFrameHost* host) {
    engine::Screen::SetSize(width, height, 1.0f);
    engine::AppSettings settings;
    settings.headless = true;
    settings.fixedDeltaTime = kDt;
    settings.width = width;
    settings.height = height;
    settings.seed = 5;
    settings.assetsRoot = ShippedAssetsWithEmptyScene();
    m_App = std::make_unique<engine::Application>(settings);
    if (host != nullptr)
        m_App->SetFrameHost(host);
    ASSERT_TRUE(m_App->Start());

    // The play view of the camera rig: 5.5 up, 8 back, looking 24° down.
    engine::SceneObject* camera = engine::SceneObject::Create("Main Camera");
    camera->GetTransform().SetPosition(engine::Vec3(0.0f, 5.5f, -8.0f));
    camera->GetTransform().SetEulerAngles(engine::Vec3(24.0f, 0.0f, 0.0f));
    m_Camera = camera->AddComponent<engine::Camera>();
    m_Camera->SetMain(true);
    m_Camera->SetBackgroundColor(engine::Rgba32{120, 190, 230, 255});

    m_Audio = engine::SceneObject::Create("AudioManager")->AddComponent<AudioManager>();
    m_Audio->SetSEParam(engine::Assets::Load<SEParam>("params/SEParam"));
    m_Effects = engine::SceneObject::Create("EffectManager")->AddComponent<EffectManager>();
    m_Effects->SetEffectParam(engine::Assets::Load<EffectParam>("params/EffectParam"));

    engine::SceneObject* player = engine::SceneObject::Create("Player");
    m_Exp = player->AddComponent<ForceExperiencePoint>();
    m_Exp->Init(kRequireExps);
    m_Player = player->AddComponent<Player>();

    const auto fade = engine::Resources::LoadTemplate("ui/ScreenFade");
    const auto ui = engine::Resources::LoadTemplate("ui/MainGameUI");
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(ui, nullptr);
    m_Fade = engine::Instantiate(*fade);
    m_UI = engine::Instantiate(*ui)->GetComponent<MainGameUI>();
    ASSERT_NE(m_UI, nullptr);
    Step();  // the first layout
}

void ScreensWorld::TearDown() {
    // Destroying the application leaves the fixture's raw pointers dangling, so nothing may use
    // them from here on. The screen's size and safe area are static state that would carry over
    // into the next test, so both are put back.
    m_App.reset();
    engine::Screen::SetSize(540, 960, 1.0f);
    engine::Screen::SetSafeAreaOverride(std::nullopt);
}

// Press and release each get a frame of their own, so a tap moves time on by 2/16 s, which tests
// that count frames must include.
void ScreensWorld::Tap(int finger, engine::Vec2 pixels) {
    engine::Input::InjectFingerDown(finger, pixels);
    Step();
    engine::Input::InjectFingerUp(finger, pixels);
    Step();
}

engine::Vec2 ScreensWorld::CentreOnScreen(const engine::SceneObject& o) {
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre. The object must have a
    // RectTransform.
    const auto corners = o.GetComponent<engine::RectTransform>()->GetWorldCorners();
    return engine::Vec2((corners[0] + corners[2]) * 0.5f);
}

}  // namespace forcerun::test

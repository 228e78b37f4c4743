/*
 * Starts a headless application for each test, installs the debug menu in it and turns scene
 * objects into screen rectangles that can be tapped. SetUp has to succeed before the other methods
 * are used, since they rely on the application and menu root it stores. BareMenu and GameMenu
 * return parts of the same menu root and differ in whether DebugOption gets to build its entries.
 */
#include "DebugMenuTestSupport.h"

#include "debug_menu/DebugMenuStartup.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

#include <fstream>
#include <system_error>

#include <unistd.h>

namespace forcerun::test {

namespace fs = std::filesystem;

void DebugMenuWorld::SetUp() {
    engine::Screen::SetSize(m_Width, m_Height);
    engine::AppSettings settings;
    settings.headless = true;
    settings.width = m_Width;
    settings.height = m_Height;
    settings.seed = 1;
    settings.assetsRoot = ShippedAssetsWithEmptyScene();
    settings.initialScene = m_InitialScene;
    m_App = std::make_unique<engine::Application>(settings);
    // Null unless a derived fixture has set a host before calling this SetUp.
    m_App->SetFrameHost(m_Host);
    ASSERT_TRUE(m_App->Start());
    m_MenuRoot = InstallDebugMenu();
    ASSERT_NE(m_MenuRoot, nullptr);
}

void DebugMenuWorld::TearDown() {
    // The application goes first, while a frame host owned by a derived fixture still exists.
    m_App.reset();
    engine::Screen::SetSize(540, 960);
}

DebugMenu& DebugMenuWorld::BareMenu() {
    // Must come before the first frame, in which DebugOption would build its entries.
    m_MenuRoot->GetComponent<DebugOption>()->SetEnabled(false);
    return *m_MenuRoot->GetComponent<DebugMenu>();
}

DebugOption& DebugMenuWorld::GameMenu() {
    Frame();
    return *m_MenuRoot->GetComponent<DebugOption>();
}

void DebugMenuWorld::Tap(engine::Vec2 pixels) {
    engine::Input::InjectFingerDown(0, pixels);
    // The frame between down and up lets the press be seen before the release.
    Frame();
    engine::Input::InjectFingerUp(0, pixels);
    Frame();
}

engine::Rect DebugMenuWorld::ScreenRect(const engine::SceneObject& o) {
    const auto corners = o.GetComponent<engine::RectTransform>()->GetWorldCorners();
    return engine::Rect{corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

engine::Vec2 DebugMenuWorld::CenterOnScreen(const engine::SceneObject& o) {
    return engine::RectCenter(ScreenRect(o));
}

}  // namespace forcerun::test

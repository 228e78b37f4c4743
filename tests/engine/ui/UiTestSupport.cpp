/*
 * Starts and stops the headless application behind the UI tests, and builds the canvases, rects
 * and taps they use. SetUp sizes the screen before the application starts; TearDown destroys the
 * application before it restores the screen, which is static and shared with later tests.
 * MakeCanvas and MakeRect step no frame, so layout has not run when they return, while Tap steps
 * one frame for the press and one for the release.
 */
#include "UiTestSupport.h"

#include "engine/core/Screen.h"
#include "engine/input/Input.h"

namespace engine::test {

void UiWorld::SetUp() {
    Screen::SetSize(m_Width, m_Height, m_PixelsPerPoint);
    AppSettings settings;
    settings.headless = true;
    settings.assetsRoot = FORCERUN_TEST_ASSETS_DIR;
    settings.width = m_Width;
    settings.height = m_Height;
    m_App = std::make_unique<Application>(settings);
    ASSERT_TRUE(m_App->Start());
}

void UiWorld::TearDown() {
    m_App.reset();
    Screen::SetSize(540, 960, 1.0f);
    Screen::SetSafeAreaOverride(std::nullopt);
}

SceneObject& UiWorld::MakeCanvas(float match, int sortOrder) {
    SceneObject* o = SceneObject::Create("Canvas");
    o->AddComponent<RectTransform>();
    auto* scaler = o->AddComponent<CanvasScaler>();
    scaler->SetMatchWidthOrHeight(match);
    auto* canvas = o->AddComponent<Canvas>();
    canvas->SetSortOrder(sortOrder);
    return *o;
}

SceneObject& UiWorld::MakeRect(const std::string& name, SceneObject& parent, Vec2 anchorMin, Vec2 anchorMax,
                               Vec2 position, Vec2 size, Vec2 pivot) {
    SceneObject* o = SceneObject::Create(name, &parent);
    auto* rect = o->AddComponent<RectTransform>();
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetPivot(pivot);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return *o;
}

void UiWorld::Tap(int finger, Vec2 pixels) {
    Input::InjectFingerDown(finger, pixels);
    Frame();
    Input::InjectFingerUp(finger, pixels);
    Frame();
}

Vec2 UiWorld::CenterOnScreen(SceneObject& o) {
    // Corners 0 and 2 lie opposite each other, so their midpoint is the centre whatever the pivot.
    const auto corners = RectOf(o).GetWorldCorners();
    return Vec2((corners[0] + corners[2]) * 0.5f);
}

}  // namespace engine::test

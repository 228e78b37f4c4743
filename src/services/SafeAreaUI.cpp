#include "services/SafeAreaUI.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(SafeAreaUI)

void SafeAreaUI::OnCreate() {
    m_Rect.Reset(GetComponent<engine::RectTransform>());
    if (!m_Rect)
        engine::Log::Warning("SafeAreaUI '{}' has no RectTransform to fit", GetSceneObject().Path());
}

void SafeAreaUI::OnEnable() {
    // A change of size or safe area at the same orientation (a resized window, a notch override)
    // must refit too; changes while disabled are caught up on enabling.
    engine::Screen::OnChanged().Add(this, &SafeAreaUI::OnScreenChanged);
    m_IsScreenChanged = true;
    CheckSafeArea();
}

void SafeAreaUI::OnDisable() {
    engine::Screen::OnChanged().Remove(this, &SafeAreaUI::OnScreenChanged);
}

void SafeAreaUI::OnUpdate() {
    CheckSafeArea();
}

void SafeAreaUI::CheckSafeArea() {
    const engine::ScreenOrientation o = engine::Screen::Orientation();
    if (o != engine::ScreenOrientation::Unknown && o == m_PrevOrientation && !m_IsScreenChanged)
        return;
    m_PrevOrientation = o;
    m_IsScreenChanged = false;
    Fit();
}

void SafeAreaUI::Fit() {
    engine::RectTransform* rect = m_Rect.Get();
    const float width = static_cast<float>(engine::Screen::Width());
    const float height = static_cast<float>(engine::Screen::Height());
    // No screen yet (a zero size) gives no fractions: keep the last fit.
    if (rect == nullptr || width <= 0.0f || height <= 0.0f)
        return;
    const engine::ScreenRect area = engine::Screen::SafeArea();
    rect->SetSizeDelta(engine::Vec2(0.0f));
    rect->SetAnchorMax(engine::Vec2((area.x + area.width) / width, (area.y + area.height) / height));
    rect->SetAnchorMin(engine::Vec2(area.x / width, area.y / height));
}

}  // namespace forcerun

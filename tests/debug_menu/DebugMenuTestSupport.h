#pragma once
// DebugMenuWorld: a headless application over a copy of the shipped assets (scene list: an
// empty scene, then the main game scene), with the shipped debug menu template installed.
// Screens are 720 × 1280 pixels, so canvas units and pixels agree.

#include "ShippedAssets.h"
#include "debug_menu/DebugMenu.h"
#include "debug_menu/DebugOption.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace forcerun::test {

class DebugMenuWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void Frame(int frames = 1) { m_App->Step(frames); }
    /// The shipped menu, its DebugOption switched off so that tests build their own entries.
    DebugMenu& BareMenu();
    /// The shipped menu with the game's entries, built (one frame run).
    DebugOption& GameMenu();

    /// A finger down, a frame, up at the same point, a frame.
    void Tap(engine::Vec2 pixels);
    static engine::Vec2 CenterOnScreen(const engine::SceneObject& o);
    /// Lower-left and upper-right corners on the screen.
    static engine::Rect ScreenRect(const engine::SceneObject& o);

    /// The first element under `root` of type T whose label reads `label` (for sliders: starts
    /// with it), or nullptr.
    template <class T>
    static T* FindByLabel(engine::SceneObject& root, const std::string& label) {
        for (T* element : root.GetComponentsInChildren<T>(true)) {
            const engine::Text* text = element->Label();
            if (text != nullptr && text->GetText().rfind(label, 0) == 0)
                return element;
        }
        return nullptr;
    }

    int m_Width = 720;
    int m_Height = 1280;
    std::string m_InitialScene;
    engine::IFrameHost* m_Host = nullptr;
    std::unique_ptr<engine::Application> m_App;
    engine::SceneObject* m_MenuRoot = nullptr;
};

}  // namespace forcerun::test

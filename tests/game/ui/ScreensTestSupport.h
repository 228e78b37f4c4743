#pragma once
// The shipped game UI over the shipped assets (an empty scene first): the MainGameUI template
// with the screen fade, the sound and effect managers, a main camera where the game puts it and
// a player whose experience the status display reads. Frames of 1/16 s (exact in binary).

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/FrameHosts.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Camera;
class IFrameHost;
}  // namespace engine

namespace forcerun {

class AudioManager;
class EffectManager;
class ForceExperiencePoint;
class MainGameUI;
class Player;

namespace test {

inline constexpr float kDt = 1.0f / 16.0f;
/// Required experience per level: -2 .. 2 is level 1 (neutral), 3 starts level 2.
inline const std::vector<int> kRequireExps = {-2, 3, 8, 14, 21};

/// Runs a function in every frame's updates: the main flow's per-frame call of a screen.
class FlowStandIn : public engine::Component {
public:
    std::function<void()> onUpdate;

protected:
    void OnUpdate() override {
        if (onUpdate)
            onUpdate();
    }
};

class ScreensWorld : public ::testing::Test {
protected:
    /// `host`: a frame host to render through (nullptr: headless without drawing).
    void StartWorld(int width = 720, int height = 1280, engine::IFrameHost* host = nullptr);
    void TearDown() override;

    void Step(int frames = 1) { m_App->Step(frames); }
    /// A finger down on `pixels`, a frame, up, a frame.
    void Tap(int finger, engine::Vec2 pixels);
    static engine::Vec2 CentreOnScreen(const engine::SceneObject& o);

    std::unique_ptr<engine::Application> m_App;
    engine::Camera* m_Camera = nullptr;
    AudioManager* m_Audio = nullptr;
    EffectManager* m_Effects = nullptr;
    ForceExperiencePoint* m_Exp = nullptr;
    Player* m_Player = nullptr;
    MainGameUI* m_UI = nullptr;
    engine::SceneObject* m_Fade = nullptr;
};

}  // namespace test
}  // namespace forcerun

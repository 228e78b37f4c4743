#pragma once
// A headless run of the shipped assets with an empty scene (the course tests' world), a touch
// controller on its own object, and helpers to drive a finger frame by frame.

#include "../course/CourseTestSupport.h"

#include "engine/core/Assets.h"
#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "game/player/TouchController.h"
#include "game/player/TouchParam.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace forcerun::test {

/// A recording, as `--record` writes it, of one finger that lands on the first point, moves
/// through the others one frame each and lifts at the last; the file goes with the test program.
inline std::filesystem::path WriteDragRecording(const std::string& name,
                                                const std::vector<engine::Vec2>& points) {
    const auto file =
        std::filesystem::temp_directory_path() / fmt::format("forcerun-{}-{}.jsonl", name, ::getpid());
    std::ofstream out(file, std::ios::trunc);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const char* phase = i == 0                       ? "Began"
                            : i + 1 == points.size()     ? "Ended"
                            : points[i] == points[i - 1] ? "Stationary"
                                                         : "Moved";
        out << fmt::format(R"({{"frame":{},"touches":[{{"id":0,"phase":"{}","x":{},"y":{}}}],)"
                           R"("mouse":{{"x":0,"y":0,"button":"None"}}}})",
                           i + 1, phase, points[i].x, points[i].y)
            << "\n";
    }
    return file;
}

class PlayerWorld : public CourseWorld {
protected:
    // On the reference screen a pixel is a touch unit, so gestures read as the thresholds say. A
    // world that draws keeps its host's screen: the pictures and the camera must agree on it.
    explicit PlayerWorld(engine::IFrameHost* host = nullptr)
        : CourseWorld(host), m_ScreenBefore{engine::Screen::Width(), engine::Screen::Height()} {
        if (host == nullptr)
            engine::Screen::SetSize(720, 1280);
    }
    ~PlayerWorld() override { engine::Screen::SetSize(m_ScreenBefore[0], m_ScreenBefore[1]); }

    /// The controller with the shipped thresholds, on an object made before anything the test
    /// adds, so it updates first in every frame.
    TouchController& Touch() {
        if (m_Touch == nullptr) {
            m_Touch = engine::SceneObject::Create("TouchController")->AddComponent<TouchController>();
            auto param = engine::Assets::Load<TouchParam>("params/TouchParam");
            EXPECT_NE(param, nullptr) << "the shipped thresholds load";
            m_Touch->SetTouchParam(std::move(param));
        }
        return *m_Touch;
    }

    // One frame each: the finger's event, then the frame that takes it.
    void Down(engine::Vec2 p, int finger = 0) {
        engine::Input::InjectFingerDown(finger, p);
        App().Step();
    }
    void MoveTo(engine::Vec2 p, int finger = 0) {
        engine::Input::InjectFingerMove(finger, p);
        App().Step();
    }
    void Up(engine::Vec2 p, int finger = 0) {
        engine::Input::InjectFingerUp(finger, p);
        App().Step();
    }
    void Hold(int frames = 1) { App().Step(frames); }
    /// Replays `file` from the next frame on.
    void Replay(const std::filesystem::path& file) {
        std::string error;
        ASSERT_TRUE(engine::InputSystem::Current()->StartReplay(file, &error)) << error;
    }

private:
    int m_ScreenBefore[2];
    TouchController* m_Touch = nullptr;
};

}  // namespace forcerun::test

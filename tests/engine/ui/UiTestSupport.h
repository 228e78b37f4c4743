#pragma once
// UiWorld: a headless application over the UI test assets, with helpers that build canvases and
// rects in code and press fingers on them. Each frame runs the UI's passes (pointers, layout,
// graphics, batching) as the game's frames do.

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine::test {

class UiWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// A screen canvas with a scaler at 720 × 1280, matching width (0) or height (1).
    SceneObject& MakeCanvas(float match = 0.0f, int sortOrder = 0);
    /// A child rect; anchors min/max, anchored position, size delta, pivot.
    SceneObject& MakeRect(const std::string& name, SceneObject& parent, Vec2 anchorMin = Vec2(0.5f),
                          Vec2 anchorMax = Vec2(0.5f), Vec2 position = Vec2(0.0f), Vec2 size = Vec2(100.0f),
                          Vec2 pivot = Vec2(0.5f));
    static RectTransform& RectOf(SceneObject& o) { return *o.GetComponent<RectTransform>(); }

    void Frame(int frames = 1) { m_App->Step(frames); }
    /// A finger down, a frame, up at the same point, a frame.
    void Tap(int finger, Vec2 pixels);
    /// The pixel point of a rect's centre on the screen.
    static Vec2 CenterOnScreen(SceneObject& o);

    /// Screen size for the test (drawable pixels); set before SetUp, or call Resize.
    int m_Width = 720;
    int m_Height = 1280;
    float m_PixelsPerPoint = 1.0f;
    void Resize(int width, int height) {
        m_Width = width;
        m_Height = height;
        Screen::SetSize(width, height, m_PixelsPerPoint);
    }

    std::unique_ptr<Application> m_App;
};

}  // namespace engine::test

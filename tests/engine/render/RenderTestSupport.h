#pragma once
// A test scene drawn offscreen: an application over the test assets with an EGL target that
// draws every frame, and helpers to read its pixels.

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/FrameHosts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine::test {

inline constexpr int kWidth = 120;
inline constexpr int kHeight = 200;

/// Channels within `tolerance` of the expected ones (alpha ignored: frames are opaque).
::testing::AssertionResult Near(Rgba32 actual, Rgba32 expected, int tolerance = 3);

class RenderScene : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Runs one frame and returns nothing; pixels are then read with Pixel().
    void Frame();
    Rgba32 Pixel(int x, int y) const { return m_Host->PixelAt(x, y); }
    /// The pixel under a screen point (rounded down, as GL's pixel centres sit at +0.5).
    Rgba32 PixelAt(const Vec3& screen) const;
    SceneObject& Find(const std::string& name);

    /// The scene the application starts in; empty: the list's first. Set before SetUp.
    std::string m_InitialScene;
    std::unique_ptr<OffscreenHost> m_Host;
    std::unique_ptr<Application> m_App;
};

}  // namespace engine::test

#pragma once
// A headless application over this suite's assets (an empty scene, small effect templates, an
// effect parameter asset) or over a copy of the shipped assets with an empty scene, and the
// managers made in it.

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"

#include "ShippedAssets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace forcerun::test {


class ServicesWorld : public ::testing::Test {
protected:
    /// `fixedDeltaTime`: seconds a frame; `assetsRoot` empty: this suite's assets.
    explicit ServicesWorld(float fixedDeltaTime = 0.1f, std::filesystem::path assetsRoot = {},
                           engine::IFrameHost* host = nullptr);
    ~ServicesWorld() override;

    void Step(int frames = 1) { m_App->Step(frames); }

    std::unique_ptr<engine::Application> m_App;
};

}  // namespace forcerun::test

#pragma once
// A headless application over this suite's assets (an empty scene, the tiny templates
// "StageLook" and "Marker", three materials), stepping 0.1 s a frame.

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"

#include <gtest/gtest.h>

#include <memory>

namespace forcerun::test {

class StageLookTest : public ::testing::Test {
protected:
    StageLookTest() {
        engine::AppSettings settings;
        settings.headless = true;
        settings.fixedDeltaTime = 0.1f;
        settings.seed = 7;
        settings.assetsRoot = FORCERUN_TEST_ASSETS_DIR;
        m_App = std::make_unique<engine::Application>(settings);
        EXPECT_TRUE(m_App->Start());
    }

    void Step(int frames = 1) { m_App->Step(frames); }

    /// A live copy of "templates/<name>" as a root of the scene.
    static engine::SceneObject& Make(const char* name) {
        auto tmpl = engine::Resources::LoadTemplate(name);
        EXPECT_NE(tmpl, nullptr) << name;
        return *engine::Instantiate(*tmpl);
    }

    std::unique_ptr<engine::Application> m_App;
};

}  // namespace forcerun::test

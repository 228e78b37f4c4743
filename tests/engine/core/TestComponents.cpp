/*
 * Registers the test components with the engine's type registry and builds the headless
 * application that tests step through.
 */
#include "TestComponents.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(engine::test::Probe)
ENGINE_REGISTER_COMPONENT(engine::test::Linker)
ENGINE_REGISTER_COMPONENT(engine::test::Survivor)
ENGINE_REGISTER_COMPONENT(engine::test::AllKinds)
ENGINE_REGISTER_COMPONENT(engine::test::Pinger)

namespace engine::test {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

TestApp::TestApp() {
    // The journal is static and outlives a TestApp, so entries left by an earlier test would
    // otherwise still be there.
    Journal().clear();
    AppSettings settings;
    settings.headless = true;
    settings.assetsRoot = FORCERUN_TEST_ASSETS_DIR "/world";
    m_App = std::make_unique<Application>(settings);
    m_App->GetWorld().LoadSceneList();
}

}  // namespace engine::test

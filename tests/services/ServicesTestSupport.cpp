/*
 * Builds and starts the headless application behind ServicesWorld, whose tests then advance it
 * with Step.
 */
#include "ServicesTestSupport.h"

#include <fstream>
#include <system_error>

#include <unistd.h>

namespace forcerun::test {

namespace fs = std::filesystem;

ServicesWorld::ServicesWorld(float fixedDeltaTime, fs::path assetsRoot, engine::IFrameHost* host) {
    engine::AppSettings settings;
    settings.headless = true;
    settings.fixedDeltaTime = fixedDeltaTime;
    // A fixed seed keeps random choices the same from run to run.
    settings.seed = 5;
    settings.assetsRoot = assetsRoot.empty() ? fs::path(FORCERUN_TEST_ASSETS_DIR) : std::move(assetsRoot);
    m_App = std::make_unique<engine::Application>(settings);
    if (host != nullptr)
        m_App->SetFrameHost(host);
    // A constructor cannot use ASSERT, so a failed start is only recorded here.
    EXPECT_TRUE(m_App->Start());
}

ServicesWorld::~ServicesWorld() = default;

}  // namespace forcerun::test

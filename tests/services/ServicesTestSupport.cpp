#include "ServicesTestSupport.h"

#include <fstream>
#include <system_error>

#include <unistd.h>

namespace forcerun::test {

namespace fs = std::filesystem;

const fs::path& ShippedAssetsWithEmptyScene() {
    struct Copy {
        fs::path dir = fs::temp_directory_path() / ("forcerun-services-assets-" + std::to_string(::getpid()));
        Copy() {
            fs::remove_all(dir);
            fs::copy(engine::Application::DefaultAssetsRoot(), dir, fs::copy_options::recursive);
            std::ofstream(dir / "scenes" / "scenes.json", std::ios::trunc) << R"({ "scenes": ["Empty"] })";
            std::ofstream(dir / "scenes" / "Empty.json", std::ios::trunc) << R"({ "objects": [] })";
        }
        ~Copy() {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    };
    static const Copy copy;
    return copy.dir;
}

ServicesWorld::ServicesWorld(float fixedDeltaTime, fs::path assetsRoot, engine::IFrameHost* host) {
    engine::AppSettings settings;
    settings.headless = true;
    settings.fixedDeltaTime = fixedDeltaTime;
    settings.seed = 5;
    settings.assetsRoot = assetsRoot.empty() ? fs::path(FORCERUN_TEST_ASSETS_DIR) : std::move(assetsRoot);
    m_App = std::make_unique<engine::Application>(settings);
    if (host != nullptr)
        m_App->SetFrameHost(host);
    EXPECT_TRUE(m_App->Start());
}

ServicesWorld::~ServicesWorld() = default;

}  // namespace forcerun::test

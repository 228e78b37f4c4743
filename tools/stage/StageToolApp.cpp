#include "stage/StageToolApp.h"

#include "engine/core/Log.h"

#include <unistd.h>

#include <fmt/format.h>

#include <fstream>
#include <system_error>

namespace forcerun::stagetool {

namespace fs = std::filesystem;

namespace {

// The root's entries linked into a fresh folder, with the scene list replaced by an empty scene
// first: the game's scenes stay loadable by name, the designer data is read in place and no
// copy of it is made.
bool MakeOverlay(const fs::path& root, const fs::path& overlay, std::string* error) {
    std::error_code ec;
    fs::remove_all(overlay, ec);
    fs::create_directories(overlay / "scenes", ec);
    if (ec) {
        *error = fmt::format("cannot make the start-up folder {}: {}", overlay.string(), ec.message());
        return false;
    }
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        const auto name = entry.path().filename();
        if (name == "scenes")
            continue;
        fs::create_symlink(fs::absolute(entry.path()), overlay / name, ec);
        if (ec)
            break;
    }
    if (!ec && fs::is_directory(root / "scenes")) {
        for (const auto& entry : fs::directory_iterator(root / "scenes", ec)) {
            if (entry.path().filename() == "scenes.json")
                continue;
            fs::create_symlink(fs::absolute(entry.path()), overlay / "scenes" / entry.path().filename(), ec);
            if (ec)
                break;
        }
    }
    if (ec) {
        *error = fmt::format("cannot read the assets folder {}: {}", root.string(), ec.message());
        return false;
    }
    // The tool's own scene name, so it never shadows one of the game's.
    std::ofstream(overlay / "scenes" / "StageToolEmpty.json", std::ios::trunc) << R"({ "objects": [] })";
    std::ofstream(overlay / "scenes" / "scenes.json", std::ios::trunc)
        << R"({ "scenes": ["StageToolEmpty", "MainGame"] })";
    return true;
}

}  // namespace

std::unique_ptr<StageToolApp> StageToolApp::Start(const fs::path& assetsRoot, std::string* error,
                                                  engine::LogLevel logLevel) {
    std::unique_ptr<StageToolApp> tool(new StageToolApp());
    const fs::path root = assetsRoot.empty() ? engine::Application::DefaultAssetsRoot() : assetsRoot;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        *error = fmt::format("assets folder {} does not exist", root.string());
        return nullptr;
    }
    tool->m_Overlay = fs::temp_directory_path(ec) / fmt::format("forcerun-stage-{}", ::getpid());
    if (!MakeOverlay(root, tool->m_Overlay, error))
        return nullptr;

    engine::Log::SetLevel(logLevel);
    engine::AppSettings settings;
    settings.headless = true;
    settings.assetsRoot = tool->m_Overlay;
    settings.logLevel = logLevel;
    // A fixed seed: the same table always gives the same answers.
    settings.seed = 1;
    tool->m_App = std::make_unique<engine::Application>(settings);
    if (!tool->m_App->Start()) {
        *error = fmt::format("the engine did not start on {}", root.string());
        return nullptr;
    }
    return tool;
}

StageToolApp::~StageToolApp() {
    m_App.reset();
    std::error_code ignored;
    if (!m_Overlay.empty())
        fs::remove_all(m_Overlay, ignored);
}

}  // namespace forcerun::stagetool

#pragma once
// The tool's headless start-up: an application on the shipped assets with an empty first scene,
// no window and no GL, so parameter and table loads and the stage assembly work as in the game
// while nothing of the game's own scenes runs.

#include "engine/core/Application.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace forcerun::stagetool {

class StageToolApp {
public:
    /// Starts on `assetsRoot` (empty: the game's default root). Null with the reason in `error`
    /// when the root or its scene list cannot be used.
    static std::unique_ptr<StageToolApp> Start(const std::filesystem::path& assetsRoot, std::string* error,
                                               engine::LogLevel logLevel = engine::LogLevel::Warning);
    ~StageToolApp();
    StageToolApp(const StageToolApp&) = delete;
    StageToolApp& operator=(const StageToolApp&) = delete;

private:
    StageToolApp() = default;

    std::filesystem::path m_Overlay;  // removed when the tool ends
    std::unique_ptr<engine::Application> m_App;
};

}  // namespace forcerun::stagetool

#pragma once
// Where the main game's flow stands, for benchmarks that play it from the boot scene on.

#include "analytics/EventSender.h"
#include "app/AppInitializer.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "game/flow/MainGameScene.h"
#include "game/ui/MainGameUI.h"
#include "game/ui/ReadyUI.h"

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace forcerun::bench {

/// A data folder of its own, removed at the end, so every run starts from a fresh save. Its path
/// is empty when no folder could be made.
struct DataDir {
    std::filesystem::path path;
    explicit DataDir(const char* prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
        if (mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~DataDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;
};

/// A headless game run on `dataDir`: seed 1, warnings and worse in the log.
inline engine::AppSettings GameSettings(const std::filesystem::path& dataDir) {
    engine::AppSettings settings;
    settings.headless = true;
    settings.dataDir = dataDir;
    settings.seed = 1;
    settings.logLevel = engine::LogLevel::Warning;
    return settings;
}

/// Starts the game from the boot scene, drawing to `host` when given.
inline std::unique_ptr<engine::Application> StartGame(const engine::AppSettings& settings,
                                                      engine::IFrameHost* host = nullptr) {
    // Each run is a process start as far as the game is concerned.
    AppInitializer::ResetInstanceForTesting();
    EventSender::ResetInstanceForTesting();
    auto app = std::make_unique<engine::Application>(settings);
    if (host != nullptr)
        app->SetFrameHost(host);
    app->Start();
    return app;
}

/// The flow's state; None before the main game's scene has started its flow.
inline MainGameStateManager::State FlowState() {
    auto* scene = engine::FindFirstObjectOfType<MainGameScene>();
    const MainGameStateManager* flow = scene != nullptr ? scene->StateManager() : nullptr;
    return flow != nullptr ? static_cast<MainGameStateManager::State>(flow->CurrState())
                           : MainGameStateManager::State::None;
}

inline ReadyUI* Ready() {
    auto* ui = engine::FindFirstObjectOfType<MainGameUI>();
    return ui != nullptr ? ui->GetReadyUI() : nullptr;
}

}  // namespace forcerun::bench

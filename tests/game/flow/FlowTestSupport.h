#pragma once
// The main game, headless and frame by frame, on the shipped assets with a data folder of the
// test's own: starts the application, reads the flow back, taps the screens' buttons by
// injected touches and plays a stage to a chosen outcome.

#include "engine/core/Application.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "game/flow/MainGameStateManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

namespace forcerun {
class ButtonController;
}

namespace forcerun::test {

namespace fs = std::filesystem;
using FlowState = MainGameStateManager::State;

/// A copy of the shipped assets that a test may change (scenes, templates), removed afterwards.
class AssetsCopy {
public:
    AssetsCopy();
    ~AssetsCopy();
    AssetsCopy(const AssetsCopy&) = delete;
    AssetsCopy& operator=(const AssetsCopy&) = delete;

    const fs::path& Root() const { return m_Root; }
    nlohmann::json ReadJson(const std::string& relative) const;
    void WriteJson(const std::string& relative, const nlohmann::json& json) const;
    /// Drops the root object `name` from the main game scene, and every field (or element of a
    /// list field) of the scene's components, on any object of it, that names it.
    void RemoveFromMainGame(const std::string& name) const;

private:
    fs::path m_Root;
};

class FlowWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Starts the game in `scene` (empty: the boot scene) on `assets` (empty: shipped).
    void Start(const std::string& scene = {}, const fs::path& assets = {});
    engine::Application& App() { return *m_App; }

    /// The flow of the loaded main game scene; nullptr when none runs.
    MainGameStateManager* Flow() const;
    FlowState State() const;
    /// Steps until `done` holds (checked after each frame); false when `maxFrames` ran out.
    bool StepUntil(const std::function<bool()>& done, int maxFrames);
    /// From the boot to the ready screen waiting for its tap.
    void BootToReady();

    /// A tap (down, then up a frame later) at the middle of `button` on the screen.
    void Tap(ButtonController* button);
    /// The same at the middle of any UI object (a toggle, a row).
    void Tap(const engine::SceneObject& object);
    void TapStart();
    void TapNext();

    /// Runs the stage from Ready to the end of the goal fight, the runner going straight on,
    /// with its level held at 5 for a win or 1 for a loss until the goal is entered. Returns
    /// frames played.
    int PlayToOutcome(bool win);
    /// From the result screen to the reload of the main game (the new flow waiting at Ready).
    void NextToReload();

    fs::path SavePath() const { return m_DataDir / "savedata.json"; }
    std::optional<std::string> ReadSave() const;
    void WriteSave(const std::string& text) const;
    /// The outbox lines' events, "service/event".
    std::vector<std::string> OutboxEvents() const;

    fs::path m_DataDir;
    std::unique_ptr<engine::Application> m_App;
};

/// How many times the main game scene was loaded, by its Info lines in `log`.
int CountMainGameLoads(const engine::LogCapture& log);

}  // namespace forcerun::test

#pragma once
// What live reload means for this game's data: parameter assets change in place; the tables,
// templates, scenes, materials, meshes, animations, sprites and sounds rebuild the stage, at a
// frame when the flow is not between saving and the next stage.

#include "engine/core/AssetWatcher.h"
#include "engine/core/LiveReload.h"

#include <vector>

namespace engine {
class Application;
}

namespace forcerun {

/// The game's rules, in the order they were thought of (the longest folder match wins).
std::vector<engine::LiveReload::Rule> GameReloadRules();

/// Starts watching when the run asks for it (--watch, or a window without --no-watch); nullptr
/// when it does not.
engine::LiveReload* InstallLiveReload(engine::Application& app);

/// Starts watching whatever the settings say (tests, benchmarks).
engine::LiveReload& InstallLiveReloadNow(engine::Application& app,
                                        engine::AssetWatcher::Backend backend = engine::AssetWatcher::Backend::Notify);

/// A scene may be rebuilt: not while the main game's flow sets a stage up or has begun to
/// finish it (the save is written at the finish, and the next stage follows).
bool IsSafeToReloadScene();

}  // namespace forcerun

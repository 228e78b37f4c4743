#include "debug_menu/LiveReloadSetup.h"

#include "data/ExpTable.h"
#include "data/TimeTable.h"
#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/World.h"
#include "game/flow/MainGameScene.h"
#include "game/flow/MainGameStateManager.h"

#include <fmt/format.h>

namespace forcerun {

namespace {

/// The tables live on start-up services, outside the asset cache: they take the new text here,
/// and the stage is then rebuilt from them.
template <class TTable>
bool ReloadTable(const std::string& file, std::string* error) {
    TTable* table = engine::FindFirstObjectOfType<TTable>();
    if (table == nullptr)
        return true;  // not loaded yet: the boot reads the file as it is now
    engine::World* world = engine::World::Current();
    const auto text = engine::Files::ReadAllText(world->Resources().Root() / file, error);
    return text && table->ReloadFromText(*text, error);
}

bool ReloadDataTable(const std::string& file, std::string* error) {
    if (engine::ResourcePathOfFile(file) == DataTableImport::ResourcePath(DataTableImport::Table::Time))
        return ReloadTable<TimeTable>(file, error);
    if (engine::ResourcePathOfFile(file) == DataTableImport::ResourcePath(DataTableImport::Table::Exp))
        return ReloadTable<ExpTable>(file, error);
    return true;
}

}  // namespace

std::vector<engine::LiveReload::Rule> GameReloadRules() {
    using Action = engine::LiveReload::Action;
    std::vector<engine::LiveReload::Rule> rules;
    rules.push_back({"params/", {".json"}, Action::InPlace, {}});
    rules.push_back({"DataTable/", {".json", ".txt"}, Action::Scene, &ReloadDataTable});
    for (const char* folder :
         {"templates/", "scenes/", "materials/", "meshes/", "animations/", "sprites/", "textures/", "sounds/",
          "lang/"})
        rules.push_back({folder, {".json", ".png", ".wav"}, Action::Scene, {}});
    return rules;
}

bool IsSafeToReloadScene() {
    const MainGameScene* scene = engine::FindFirstObjectOfType<MainGameScene>();
    if (scene == nullptr || scene->StateManager() == nullptr)
        return true;
    using State = MainGameStateManager::State;
    const auto state = static_cast<State>(scene->StateManager()->CurrState());
    return state == State::Ready || state == State::Play;
}

engine::LiveReload& InstallLiveReloadNow(engine::Application& app, engine::AssetWatcher::Backend backend) {
    engine::LiveReload& reload = engine::LiveReload::Install(app, GameReloadRules(), backend);
    reload.SetSafeToReloadScene(&IsSafeToReloadScene);
    return reload;
}

engine::LiveReload* InstallLiveReload(engine::Application& app) {
    const engine::AppSettings& settings = app.Settings();
    if (!settings.watchAssets.value_or(!settings.headless))
        return nullptr;
    return &InstallLiveReloadNow(app);
}

}  // namespace forcerun

#include "app/AppInitializer.h"

#include "data/ExpTable.h"
#include "data/SaveDataManager.h"
#include "data/TimeTable.h"

#include "engine/core/Application.h"

namespace forcerun {

namespace {

// Both tables load alike: the load starts on entry unless the table is already loaded, and is
// polled on every call. True once the table is loaded.
template <class TTable>
bool StepTableLoad(TTable& table, bool isEntry) {
    if (isEntry && !table.IsLoaded()) {
        table.Init();
        table.LoadTable();
    }
    table.ManagedUpdate();
    return table.IsLoaded();
}

}  // namespace

AppInitializer& AppInitializer::Instance() {
    AppInitializer& instance = Singleton<AppInitializer>::Instance();
    const engine::Application* app = engine::Application::Current();
    const std::uint64_t id = app != nullptr ? app->Id() : 0;
    if (instance.m_ApplicationId != id) {
        instance.m_StateManager.reset();
        instance.m_IsInitialized = false;
        instance.m_ApplicationId = id;
    }
    return instance;
}

void AppInitializer::Init() {
    if (m_IsInitialized)
        return;
    InitState();
    m_StateManager->SetCurrState(SaveDataLoad);
}

void AppInitializer::InitState() {
    auto map = std::make_shared<StateManager<int>::StateFuncMap>();
    map->emplace(SaveDataLoad, [this] { return SaveDataLoadState(); });
    map->emplace(TimeTableLoad, [this] { return TimeTableLoadState(); });
    map->emplace(ExpTableLoad, [this] { return ExpTableLoadState(); });
    m_StateManager = std::make_unique<StateManager<int>>(std::move(map));
    m_StateManager->SetImmediateExecution(true);
}

void AppInitializer::Update() {
    if (m_IsInitialized || !m_StateManager)
        return;
    m_StateManager->Update();
}

// A missing service has already been reported by Instance(); each state then waits where it is
// rather than use it.

int AppInitializer::SaveDataLoadState() {
    SaveDataManager* manager = SaveDataManager::Instance();
    if (manager == nullptr)
        return SaveDataLoad;
    if (m_StateManager->IsChangedState() && !manager->IsLoaded())
        manager->LoadSaveData();
    return manager->IsLoading() ? SaveDataLoad : TimeTableLoad;
}

int AppInitializer::TimeTableLoadState() {
    TimeTable* table = TimeTable::Instance();
    if (table == nullptr || !StepTableLoad(*table, m_StateManager->IsChangedState()))
        return TimeTableLoad;
    return ExpTableLoad;
}

int AppInitializer::ExpTableLoadState() {
    ExpTable* table = ExpTable::Instance();
    if (table == nullptr || !StepTableLoad(*table, m_StateManager->IsChangedState()))
        return ExpTableLoad;
    m_IsInitialized = true;
    return None;
}

}  // namespace forcerun

/*
 * Drives AppInitializer through a single state, AppInit, and raises m_IsEnd when it reports
 * completion.
 */
#include "app/BootStateManager.h"

#include "app/AppInitializer.h"

namespace forcerun {

// The lambda captures this, so the object must stay at its address.
BootStateManager::BootStateManager()
    : m_StateManager(std::make_shared<StateManager<int>::StateFuncMap>(
          StateManager<int>::StateFuncMap{{AppInit, [this] { return InitState(); }}})) {
    m_StateManager.SetImmediateExecution(true);
}

int BootStateManager::InitState() {
    AppInitializer& initializer = AppInitializer::Instance();
    // Init runs only on entering the state; Update follows in the same pass.
    if (m_StateManager.IsChangedState())
        initializer.Init();
    initializer.Update();
    if (!initializer.IsInitialized())
        return AppInit;
    m_IsEnd = true;
    return None;
}

}  // namespace forcerun

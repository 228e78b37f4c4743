#pragma once
// The one-time start of the application's data: the save file, then the time table, then the
// experience table. Driven once per frame by whichever scene starts first (boot or main game);
// once done it never runs again in the process.

#include "foundation/Singleton.h"
#include "foundation/StateManager.h"

#include <memory>

namespace forcerun {

class AppInitializer : public Singleton<AppInitializer> {
public:
    enum State : int { None = 0, SaveDataLoad = 1, TimeTableLoad = 2, ExpTableLoad = 3 };

    /// Builds and starts the machine; does nothing once initialised.
    void Init();
    /// One step of the machine; nothing once initialised.
    void Update();
    bool IsInitialized() const { return m_IsInitialized; }

private:
    void InitState();
    int SaveDataLoadState();
    int TimeTableLoadState();
    int ExpTableLoadState();

    std::unique_ptr<StateManager<int>> m_StateManager;
    bool m_IsInitialized = false;
};

}  // namespace forcerun

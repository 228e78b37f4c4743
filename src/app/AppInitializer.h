#pragma once
// The one-time start of the application's data: the save file, then the time table, then the
// experience table. Driven once per frame by whichever scene starts first (boot or main game);
// once done it never runs again in that application. A second engine::Application (tests and
// tools make them) has services of its own, so it starts over.

#include "foundation/Singleton.h"
#include "foundation/StateManager.h"

#include <cstdint>
#include <memory>

namespace forcerun {

class AppInitializer : public Singleton<AppInitializer> {
public:
    enum State : int { None = 0, SaveDataLoad = 1, TimeTableLoad = 2, ExpTableLoad = 3 };

    /// The running application's initializer: a fresh one whenever the application is another.
    static AppInitializer& Instance();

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
    // engine::Application::Id of the run this belongs to; 0: none running.
    std::uint64_t m_ApplicationId = 0;
};

}  // namespace forcerun

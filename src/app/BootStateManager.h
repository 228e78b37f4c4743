#pragma once
// The boot sequence: one state that runs the application's initialisation until it is done.

#include "foundation/StateManager.h"

namespace forcerun {

class BootStateManager {
public:
    enum State : int { None = 0, AppInit = 1 };

    BootStateManager();

    void Init() { m_StateManager.SetCurrState(AppInit); }
    void Update() { m_StateManager.Update(); }
    /// True once boot is over; the boot scene then moves on.
    bool IsEnd() const { return m_IsEnd; }

    int InitState();

private:
    StateManager<int> m_StateManager;
    bool m_IsEnd = false;
};

}  // namespace forcerun

#pragma once
// Who turns the run's loop. On the desktop the program does: a plain loop, and the exit status
// comes back when the run is over. In the browser the page does: each of its animation frames is
// one turn, so the call returns at once and the page keeps the game running after main returns.

#include <functional>

namespace engine {

/// `turn` plays one turn of the loop (Application::Tick) and says whether the run goes on;
/// `finish` runs once after the last turn and gives the exit status. Both are kept alive until
/// then. Returns that status on the desktop, and 0 (the loop has only begun) in the browser.
int RunMainLoop(std::function<bool()> turn, std::function<int()> finish);

}  // namespace engine

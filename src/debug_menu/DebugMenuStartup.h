#pragma once
// Puts the debug menu into a running game: the "debug/DebugMenu" template (a screen canvas
// with the DebugMenu and DebugOption on it) is created once at start-up and survives scene
// switches. The executable calls it from a start-up hook only in builds made with the
// FORCERUN_DEBUG_MENU option; everything the menu looks like is that template's data.

namespace engine {
class SceneObject;
}  // namespace engine

namespace forcerun {

/// The template's root; nullptr when the game's data has no such template (quietly: that data
/// leaves the menu out) or when it is broken (the reason is in the log).
engine::SceneObject* InstallDebugMenu();

}  // namespace forcerun

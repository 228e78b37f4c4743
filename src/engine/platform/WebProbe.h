#pragma once
// The browser build's window into the running game for the page's own checks (the browser test
// waits for a button to be tappable and finds where to tap it). Read-only: it reports, it never
// changes the game. Compiled only under Emscripten.
//
// From the page: Module.forcerunProbe(name) returns, for the first active object of that name in
// the loaded scenes (depth first, the active scene before the persistent one):
//   { found, world: [x, y, z], rect: [x0, y0, x1, y1] or null, reachable,
//     screen: [width, height], safeArea: [x, y, width, height],
//     renderScale: { scale, adaptive, pixelsPerPoint } }
// rect is the object's UI rectangle in drawable pixels from the bottom-left; reachable says a
// finger at its centre would reach it (the UI's raycast hits it or something below it, so
// nothing covers it and its groups take touches). screen, safeArea and renderScale (the share of
// the drawable the 3D scene is drawn at) come with every answer.

#ifdef __EMSCRIPTEN__

#include <string>
#include <string_view>

namespace engine::WebProbe {

/// The answer above as JSON text.
std::string Describe(std::string_view objectName);

}  // namespace engine::WebProbe

#endif

#pragma once
// SDL's finger, mouse and window events as contact events, in screen pixels with y up (the
// screen's size comes from engine::Screen at the moment the event is translated).

#include "engine/input/TouchTracker.h"

#include <SDL.h>

#include <optional>

namespace engine {

/// nullopt for events input does not follow: other buttons, the mouse events SDL makes up
/// from touches and the touches it makes up from the mouse (we pair the two ourselves),
/// events with positions that are not numbers.
std::optional<ContactEvent> ContactFromSdl(const SDL_Event& event);

}  // namespace engine

#pragma once
// The window pumps SDL's event queue once per frame, at the start of the input phase, and hands
// every event to these listeners in the order they were added (input, window state, ...). With no
// window nothing is pumped, and tests may raise events themselves.

#include "engine/core/Event.h"

#include <SDL.h>

namespace engine {

Event<const SDL_Event&>& SdlEvents();

}  // namespace engine

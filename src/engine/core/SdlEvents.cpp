/*
 * Holds one shared event, built on the first call.
 */
#include "engine/core/SdlEvents.h"

namespace engine {

Event<const SDL_Event&>& SdlEvents() {
    static Event<const SDL_Event&> events;
    return events;
}

}  // namespace engine

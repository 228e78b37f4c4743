/*
 * Registers GamePlayUI as a component; its behaviour is inline in the header.
 */
#include "game/ui/GamePlayUI.h"

#include "engine/core/TypeRegistry.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(GamePlayUI)

}  // namespace forcerun

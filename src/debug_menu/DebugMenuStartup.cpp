#include "debug_menu/DebugMenuStartup.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

namespace forcerun {

engine::SceneObject* InstallDebugMenu() {
    engine::World* world = engine::World::Current();
    // Game data without the template has no menu: that is the data's choice, not a fault.
    if (world == nullptr || !world->Resources().Resolve("templates/debug/DebugMenu"))
        return nullptr;
    // LoadTemplate has logged why when the template is broken. The DebugMenu on the root keeps
    // the object across scene switches (m_IsDontDestory in the template).
    if (auto menu = engine::Resources::LoadTemplate("debug/DebugMenu"))
        return engine::Instantiate(*menu);
    return nullptr;
}

}  // namespace forcerun

#include "app/Startup.h"

#include "engine/core/Application.h"
#include "engine/core/Template.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

ENGINE_REGISTER_COMPONENT_AS(forcerun::Startup, "Startup")

namespace forcerun {

void Startup::Initialize() {
    engine::Application::SetVSyncCount(0);
    engine::Application::SetTargetFrameRate(FPS);
    // LoadTemplate has logged why when the template is missing or broken.
    if (auto startup = engine::Resources::LoadTemplate("Startup"))
        engine::Instantiate(*startup);
}

}  // namespace forcerun

ENGINE_STARTUP_HOOK(forcerun::Startup::Initialize)

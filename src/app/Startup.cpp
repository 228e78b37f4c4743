#include "app/Startup.h"

#include "engine/core/Application.h"
#include "engine/core/Template.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

ENGINE_REGISTER_COMPONENT_AS(forcerun::Startup, "Startup")

namespace forcerun {

void Startup::Initialize() {
    engine::Application::SetVSyncCount(0);
    engine::Application::SetTargetFrameRate(FPS);
    // How sharp the 3D scene is drawn against the screen (the UI is always at full size). Asset
    // folders without the file (tools', tests') keep the engine's defaults; a broken one is
    // logged by Load, and the defaults hold too.
    constexpr const char* kRenderScale = "params/RenderScale";
    if (engine::World* world = engine::World::Current(); world != nullptr && world->Resources().Resolve(kRenderScale))
        if (auto scale = engine::Assets::Load<engine::RenderScaleParam>(kRenderScale))
            engine::RenderSystem::Instance().Scale().Configure(scale->Settings());
    // LoadTemplate has logged why when the template is missing or broken.
    if (auto startup = engine::Resources::LoadTemplate("Startup"))
        engine::Instantiate(*startup);
}

}  // namespace forcerun

ENGINE_STARTUP_HOOK(forcerun::Startup::Initialize)

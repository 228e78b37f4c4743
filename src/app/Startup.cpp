#include "app/Startup.h"

#include "engine/core/Application.h"
#include "engine/core/Template.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

#include <fmt/format.h>

#include <string>

ENGINE_REGISTER_COMPONENT_AS(forcerun::Startup, "Startup")

namespace forcerun {

void Startup::Initialize() {
    engine::Application::SetVSyncCount(0);
    engine::Application::SetTargetFrameRate(FPS);
    // How sharp the 3D scene is drawn against the screen (the UI is always at full size). Asset
    // folders without the file (tools', tests') keep the engine's defaults; a broken one is
    // logged by Load, and the defaults hold too.
    engine::World* world = engine::World::Current();
    constexpr const char* kRenderScale = "params/RenderScale";
    if (world != nullptr && world->Resources().Resolve(kRenderScale))
        if (auto scale = engine::Assets::Load<engine::RenderScaleParam>(kRenderScale))
            engine::RenderSystem::Instance().Scale().Configure(scale->Settings());
    // The template carries the save, the tables and the touch input: without it nothing can
    // work, so the run stops and says why, once, instead of asking for them every frame.
    std::string why;
    auto startup = world != nullptr ? world->Assets().Load<engine::Template>("templates/Startup", &why) : nullptr;
    if (startup == nullptr || engine::Instantiate(*startup) == nullptr) {
        if (auto* app = engine::Application::Current())
            app->FailStart(fmt::format("the start-up template cannot be made, so the game cannot start: {}",
                                       why.empty() ? "templates/Startup.json did not instantiate" : why));
    }
}

}  // namespace forcerun

ENGINE_STARTUP_HOOK(forcerun::Startup::Initialize)

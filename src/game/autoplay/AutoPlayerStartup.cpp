// --autoplay: the bot joins the run at start-up, before the first scene, and plays every stage.
// A start-up hook rather than an entry of the start-up template, so the template stays the
// game's long-lived services and nothing in it depends on how the program was started.

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/autoplay/AutoPlayer.h"

namespace forcerun {
namespace {

void InstallAutoPlayerFromCommandLine() {
    const engine::Application* app = engine::Application::Current();
    if (app == nullptr || app->Settings().autoplay.empty())
        return;
    const auto policy = AutoPlayer::ParsePolicy(app->Settings().autoplay);
    if (!policy) {
        // The executable refuses such a line before it starts; other hosts hear it here.
        engine::Log::Error("--autoplay={} is no policy (best, worst or random): the game is not autoplayed",
                           app->Settings().autoplay);
        return;
    }
    AutoPlayer::Install(*policy);
}

}  // namespace
}  // namespace forcerun

ENGINE_STARTUP_HOOK(forcerun::InstallAutoPlayerFromCommandLine)

// Scene files: read into root objects, or refused with one reason naming the file. A scene that
// reads is adopted into the world (every creation and enabling hook runs), plays a whole frame
// (physics, drawing, sound) and is unloaded again.

#include "FuzzSupport.h"

namespace {
engine::Application* g_App = nullptr;
constexpr const char* kFile = "scenes/Fuzz.json";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_App = &forcerun::fuzz::StartApplication();
    forcerun::fuzz::ClearWorld(g_App->GetWorld());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace forcerun;
    fuzz::LogCheck log;
    std::string error;
    auto roots = engine::World::ReadScene(fuzz::AsText(data, size), kFile, &error);
    if (!roots) {
        fuzz::CheckRefusal(error, kFile);
        return 0;
    }
    engine::World& world = g_App->GetWorld();
    world.Adopt(std::move(*roots), &world.ActiveScene(), nullptr);
    fuzz::RunWholeFrame(*g_App);
    fuzz::ClearWorld(world);
    return 0;
}

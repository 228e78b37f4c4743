// Scene files: read into root objects, or refused with one reason naming the file. A scene that
// reads is adopted into the world (every creation and enabling hook runs), plays a frame and is
// unloaded again.

#include "FuzzSupport.h"

namespace {
engine::World* g_World = nullptr;
constexpr const char* kFile = "scenes/Fuzz.json";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_World = &forcerun::fuzz::StartWorld();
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
    g_World->Adopt(std::move(*roots), &g_World->ActiveScene(), nullptr);
    fuzz::RunFrame(*g_World);
    fuzz::ClearWorld(*g_World);
    return 0;
}

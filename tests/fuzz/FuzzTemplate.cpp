// Object templates: parsed into a prototype, or refused with the file, object and field. A
// template that parses is instantiated, plays a whole frame (physics, drawing, sound) and is
// destroyed again, hooks and all, as the game would.

#include "FuzzSupport.h"

#include "engine/core/Json.h"
#include "engine/core/Template.h"

namespace {
engine::Application* g_App = nullptr;
constexpr const char* kFile = "templates/Fuzz.json";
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
    const auto json = engine::ParseJson(fuzz::AsText(data, size), kFile, &error);
    if (!json) {
        fuzz::CheckRefusal(error, kFile);
        return 0;
    }
    const std::shared_ptr<engine::Template> prototype = engine::Template::FromJson(*json, kFile, &error);
    if (!prototype) {
        fuzz::CheckRefusal(error, kFile);
        return 0;
    }
    engine::Instantiate(*prototype);
    fuzz::RunWholeFrame(*g_App);
    fuzz::ClearWorld(g_App->GetWorld());
    return 0;
}

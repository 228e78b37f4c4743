// The scene list: read into scene names, or refused with one reason naming the file. Names that
// read are never empty, since each one names a scene file.

#include "FuzzSupport.h"

namespace {
constexpr const char* kFile = "scenes/scenes.json";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace forcerun;
    fuzz::LogCheck log;
    std::string error;
    const auto names = engine::World::ReadSceneList(fuzz::AsText(data, size), kFile, &error);
    if (!names) {
        fuzz::CheckRefusal(error, kFile);
        return 0;
    }
    fuzz::Check(error.empty(), "a list that read left an error", error);
    for (const std::string& name : *names)
        fuzz::Check(!name.empty(), "an empty scene name was read");
    return 0;
}

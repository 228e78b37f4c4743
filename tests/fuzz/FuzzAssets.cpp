// The other files the engine reads: the first byte picks the kind (mesh, material, animation
// clip, animator controller, layer table, WAV sound, PNG picture) and the rest is the file. Each
// loads, or is refused with the file's name and the fault.

#include "FuzzSupport.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Json.h"
#include "engine/core/Layers.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace {

template <class TAsset>
void ReadJsonAsset(std::string_view text, const char* file) {
    using namespace forcerun;
    std::string error;
    const auto json = engine::ParseJson(text, file, &error);
    if (!json) {
        fuzz::CheckRefusal(error, file);
        return;
    }
    if (!TAsset::FromJson(*json, file, &error))
        fuzz::CheckRefusal(error, file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Materials name textures and shaders, controllers name clips: they load through the world.
    forcerun::fuzz::StartWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace forcerun;
    if (size == 0)
        return 0;
    fuzz::LogCheck log;
    const std::string_view file = fuzz::AsText(data + 1, size - 1);
    std::string error;
    switch (data[0] % 7) {
        case 0:
            ReadJsonAsset<engine::Mesh>(file, "meshes/Fuzz.json");
            break;
        case 1:
            ReadJsonAsset<engine::Material>(file, "materials/Fuzz.json");
            break;
        case 2:
            ReadJsonAsset<engine::AnimationClip>(file, "animations/FuzzClip.json");
            break;
        case 3:
            ReadJsonAsset<engine::AnimatorController>(file, "animations/Fuzz.json");
            break;
        case 4:
            if (!engine::Layers::LoadFromJsonText(file, "layers.json", &error))
                fuzz::CheckRefusal(error, "layers.json");
            engine::Layers::Reset();
            break;
        case 5:
            // The sound's reason comes without the name; the loader puts "audio clip '<file>'" first.
            if (!engine::AudioClip::FromWav(file, &error))
                fuzz::Check(!error.empty(), "a refused sound without a reason");
            break;
        default:
            if (!engine::Texture::FromEncoded(file, &error))
                fuzz::Check(!error.empty(), "a refused picture without a reason");
            break;
    }
    return 0;
}

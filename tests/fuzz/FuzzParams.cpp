// Parameter assets: every kind the game ships (the colour and sprite lists included) reads the
// input over its class defaults, or refuses it with the file and the field. A refused asset is
// never handed out, so it may be half-read.

#include "FuzzSupport.h"

#include "analytics/AnalyticsServiceParam.h"
#include "app/BootOption.h"
#include "debug_menu/DebugParam.h"
#include "engine/core/Json.h"
#include "engine/render/PostProcess.h"
#include "engine/render/Sprite.h"
#include "engine/ui/text/Font.h"
#include "game/camera/CameraParam.h"
#include "game/camera/StageBackgroundColorParam.h"
#include "game/course/CourseParam.h"
#include "game/player/PlayerParam.h"
#include "game/player/TouchParam.h"
#include "game/solver/AutoPlayParam.h"
#include "game/ui/ReadyUIParam.h"
#include "game/gimmicks/GimmickParam.h"
#include "game/gimmicks/ObjectParam.h"
#include "game/ui/ResultUIParam.h"
#include "services/ColorList.h"
#include "services/EffectParam.h"
#include "services/SEParam.h"
#include "services/SpriteList.h"

#include <nlohmann/json.hpp>

namespace {

constexpr const char* kFile = "params/Fuzz.json";

template <class TParam>
void ReadAs(const nlohmann::json& json) {
    TParam param;
    std::string error;
    if (param.LoadFromJson(json, kFile, &error))
        forcerun::fuzz::Check(error.empty(), "an asset that loaded left an error", error);
    else
        forcerun::fuzz::CheckRefusal(error, kFile);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Colour and course assets may refer to other assets, which load through the world.
    forcerun::fuzz::StartWorld();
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
    ReadAs<AnalyticsServiceParam>(*json);
    ReadAs<AutoPlayParam>(*json);
    ReadAs<BootOption>(*json);
    ReadAs<CameraParam>(*json);
    ReadAs<ColorList>(*json);
    ReadAs<CourseParam>(*json);
    ReadAs<DebugParam>(*json);
    ReadAs<EffectParam>(*json);
    ReadAs<engine::Font>(*json);
    ReadAs<engine::PostProcessProfile>(*json);
    ReadAs<engine::Sprite>(*json);
    ReadAs<GimmickParam>(*json);
    ReadAs<ObjectParam>(*json);
    ReadAs<PlayerParam>(*json);
    ReadAs<ReadyUIParam>(*json);
    ReadAs<ResultUIParam>(*json);
    ReadAs<SEParam>(*json);
    ReadAs<SpriteList>(*json);
    ReadAs<StageBackgroundColorParam>(*json);
    ReadAs<TouchParam>(*json);
    return 0;
}

#include "engine/core/ParamAsset.h"

#include "engine/core/RecordJson.h"

#include <nlohmann/json.hpp>

#include <array>

namespace engine {

namespace {
void VisitParam(void* asset, FieldVisitor& v) {
    static_cast<ParamAsset*>(asset)->VisitFields(v);
}
}  // namespace

bool ParamAsset::LoadFromJson(const nlohmann::json& json, const std::string& file, std::string* error) {
    // "type" may name the class for people reading the file; it is not a field.
    static constexpr std::array<std::string_view, 1> kSkip = {"type"};
    return ReadJson(&VisitParam, this, json, file, error, kSkip);
}

bool ParamAsset::LoadFromResource(std::string_view resourcePath, std::string* error) {
    const auto resource = LoadJsonResource(resourcePath, error);
    return resource && LoadFromJson(resource->json, resource->file, error);
}

}  // namespace engine

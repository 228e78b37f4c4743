#include "engine/core/ParamAsset.h"

#include "engine/core/Json.h"
#include "engine/core/World.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>

namespace engine {

namespace {
void VisitParam(void* asset, FieldVisitor& v) {
    static_cast<ParamAsset*>(asset)->VisitFields(v);
}
}  // namespace

bool ParamAsset::LoadFromJson(const nlohmann::json& json, const std::string& file, std::string* error) {
    try {
        ReadContext ctx(file);
        // "type" may name the class for people reading the file; it is not a field.
        static constexpr std::array<std::string_view, 1> kSkip = {"type"};
        ReadFields(&VisitParam, this, json, ctx, kSkip);
        if (!ctx.References().empty())
            ctx.Fail("parameter assets cannot refer to scene objects");
        return true;
    } catch (const LoadError& e) {
        if (error != nullptr)
            *error = e.what();
        return false;
    }
}

bool ParamAsset::LoadFromResource(std::string_view resourcePath, std::string* error) {
    const auto resource = LoadJsonResource(resourcePath, error);
    return resource && LoadFromJson(resource->json, resource->file, error);
}

}  // namespace engine

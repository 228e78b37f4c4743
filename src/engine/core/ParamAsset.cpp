#include "engine/core/ParamAsset.h"

#include "engine/core/RecordJson.h"

#include <nlohmann/json.hpp>

#include <array>
#include <typeinfo>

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

std::vector<std::string> ParamAsset::TakeValuesFrom(ParamAsset& fresh) {
    std::vector<std::string> changed;
    if (typeid(fresh) != typeid(*this))
        return changed;
    const std::vector<FieldInfo> mine = ListFields(*this);
    const std::vector<FieldInfo> theirs = ListFields(fresh);
    WriteContext write;
    CopyContext copy;
    for (std::size_t i = 0; i < mine.size() && i < theirs.size(); ++i) {
        JsonOut before;
        JsonOut after;
        mine[i].type->write(mine[i].field, before, write);
        theirs[i].type->write(theirs[i].field, after, write);
        if (before == after)
            continue;
        mine[i].type->copy(mine[i].field, theirs[i].field, copy);
        changed.emplace_back(mine[i].name);
    }
    if (!changed.empty())
        OnValuesChanged();
    return changed;
}

bool ParamAsset::LoadFromResource(std::string_view resourcePath, std::string* error) {
    const auto resource = LoadJsonResource(resourcePath, error);
    return resource && LoadFromJson(resource->json, resource->file, error);
}

}  // namespace engine

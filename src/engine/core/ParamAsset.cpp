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

std::vector<std::size_t> ParamAsset::DifferingFields(const ParamAsset& other) const {
    std::vector<std::size_t> differing;
    if (typeid(other) != typeid(*this))
        return differing;
    // Listing only reads; VisitFields is not const because loading goes through it too.
    const std::vector<FieldInfo> mine = ListFields(const_cast<ParamAsset&>(*this));
    const std::vector<FieldInfo> theirs = ListFields(const_cast<ParamAsset&>(other));
    for (std::size_t i = 0; i < mine.size() && i < theirs.size(); ++i)
        if (FieldToJson(mine[i].field, *mine[i].type) != FieldToJson(theirs[i].field, *theirs[i].type))
            differing.push_back(i);
    return differing;
}

std::vector<std::string> ParamAsset::TakeValuesFrom(ParamAsset& fresh) {
    std::vector<std::string> changed;
    const std::vector<FieldInfo> mine = ListFields(*this);
    const std::vector<FieldInfo> theirs = ListFields(fresh);
    CopyContext copy;
    for (const std::size_t i : DifferingFields(fresh)) {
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

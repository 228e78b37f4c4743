#pragma once
// Parameter assets: designer values in "params/*.json", loaded once by path and shared. Keys the
// file leaves out keep the class defaults; unknown keys are errors.

#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

class ParamAsset : public Asset {
public:
    /// Designer fields, declared once per class (see Reflection.h). Overrides call the base first.
    virtual void VisitFields(FieldVisitor&) {}

    /// Reads values over the current ones. `file` names the source in errors.
    bool LoadFromJson(const nlohmann::json& json, const std::string& file, std::string* error);

    /// Live reload: takes the designer values of `fresh` (a copy of the same class read anew from
    /// the file) into this object, so everyone holding it sees them, then OnValuesReloaded runs.
    /// Returns the names of the fields whose values changed, in declaration order.
    std::vector<std::string> TakeValuesFrom(ParamAsset& fresh);
    /// The fields of `other` (same class) whose values differ from this object's, in
    /// declaration order, by their index in the class's field list.
    std::vector<std::size_t> DifferingFields(const ParamAsset& other) const;

    /// Tools that set fields directly (the debug menu's object browser) call it after a change,
    /// so that holders watching the asset hear of it as they do of a property setter.
    void NotifyValuesChanged() { OnValuesChanged(); }

    template <class Self>
    static std::shared_ptr<Asset> LoadAs(std::string_view resourcePath, std::string* error) {
        auto asset = std::make_shared<Self>();
        if (!asset->LoadFromResource(resourcePath, error))
            return nullptr;
        return asset;
    }

protected:
    /// After a live reload or a tool changed values behind the property setters; assets that
    /// others watch raise their change event here.
    virtual void OnValuesChanged() {}

private:
    bool LoadFromResource(std::string_view resourcePath, std::string* error);
};

}  // namespace engine

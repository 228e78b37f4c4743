#pragma once
// Parameter assets: designer values in "params/*.json", loaded once by path and shared. Keys the
// file leaves out keep the class defaults; unknown keys are errors.

#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

namespace engine {

class ParamAsset : public Asset {
public:
    /// Designer fields, declared once per class (see Reflection.h). Overrides call the base first.
    virtual void VisitFields(FieldVisitor&) {}

    /// Reads values over the current ones. `file` names the source in errors.
    bool LoadFromJson(const nlohmann::json& json, const std::string& file, std::string* error);

    template <class Self>
    static std::shared_ptr<Asset> LoadAs(std::string_view resourcePath, std::string* error) {
        auto asset = std::make_shared<Self>();
        if (!asset->LoadFromResource(resourcePath, error))
            return nullptr;
        return asset;
    }

private:
    bool LoadFromResource(std::string_view resourcePath, std::string* error);
};

}  // namespace engine

#pragma once
// Object templates: JSON object trees under "templates/". A template is parsed once into a
// prototype tree that no hook ever runs on; Instantiate copies that tree into the world.
//
// File format (also used for each object of a scene):
//   { "name": "Player", "active": true, "layer": "Default",
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "template": "templates/Other",          // optional: start from a copy of another template
//     "components": [ { "type": "Mover", "m_MoveSpeed": 10, "m_Target": "Player/Body" },
//                     { "type": "BoxCollider", "enabled": false } ],   // "enabled": true by default
//     "children": [ ... ] }
// References are object paths from the root ("Player/Body"); asset references are resource
// paths ("params/PlayerParam").

#include "engine/core/Assets.h"
#include "engine/core/SceneObject.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

namespace engine {

class Template final : public Asset {
public:
    /// Builds a template from parsed JSON; nullptr with the reason in `error` when it is broken.
    static std::shared_ptr<Template> FromJson(const nlohmann::json& json, const std::string& file,
                                              std::string* error);

    template <class Self>
    static std::shared_ptr<Asset> LoadAs(std::string_view resourcePath, std::string* error) {
        return LoadFromResource(resourcePath, error);
    }

    /// The prototype tree (not in any scene).
    const SceneObject& Root() const { return *m_Root; }

private:
    static std::shared_ptr<Template> LoadFromResource(std::string_view resourcePath, std::string* error);
    std::unique_ptr<SceneObject> m_Root;
};

namespace Resources {
/// The template "templates/<name>" of the current world's asset store; nullptr (and an error in
/// the log) when it is missing or broken.
std::shared_ptr<Template> LoadTemplate(std::string_view name);
}  // namespace Resources

}  // namespace engine

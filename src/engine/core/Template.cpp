/*
 * Builds templates, prototype object trees, from JSON and loads them by resource path. Named
 * templates are requested through Assets, and a per-thread list of loads in progress stops endless
 * inclusion.
 */
#include "engine/core/Template.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/World.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

namespace engine {

std::shared_ptr<Template> Template::FromJson(const nlohmann::json& json, const std::string& file,
                                             std::string* error) {
    try {
        ReadContext ctx(file);
        auto result = std::make_shared<Template>();
        result->m_Root = ObjectTree::ReadRoot(json, ctx);
        return result;
    } catch (const LoadError& e) {
        // Only LoadError becomes a null result with a reason; other exceptions pass to the caller.
        if (error != nullptr)
            *error = e.what();
        return nullptr;
    }
}

std::shared_ptr<Template> Template::LoadFromResource(std::string_view resourcePath, std::string* error) {
    // A template that names itself (directly or through others) would never finish loading.
    thread_local std::vector<std::string> loading;
    const std::string path(resourcePath);
    if (std::find(loading.begin(), loading.end(), path) != loading.end()) {
        if (error != nullptr)
            *error = fmt::format("template '{}' includes itself", path);
        return nullptr;
    }
    // Added only after the check. If A includes B and B includes A, the list holds A and B when A
    // comes up again, and that load is refused. Pop removes the entry on every exit, or a later
    // load would be refused too.
    loading.push_back(path);
    struct Pop {
        ~Pop() { loading.pop_back(); }
    } pop;

    return LoadJsonAsset<Template>(resourcePath, error);
}

namespace Resources {
std::shared_ptr<Template> LoadTemplate(std::string_view name) {
    return Assets::Load<Template>("templates/" + std::string(name));
}
}  // namespace Resources

}  // namespace engine

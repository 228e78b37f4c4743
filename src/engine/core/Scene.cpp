#include "engine/core/Scene.h"

namespace engine {

// The world unloads scenes (running the hooks) before it lets go of them.
Scene::~Scene() = default;

SceneObject* Scene::FindRoot(std::string_view name) const {
    for (const auto& root : m_Roots)
        if (root->Name() == name)
            return root.get();
    return nullptr;
}

SceneObject* Scene::Find(std::string_view path) const {
    const auto slash = path.find('/');
    SceneObject* root = FindRoot(path.substr(0, slash));
    if (root == nullptr || slash == std::string_view::npos)
        return root;
    return root->FindByPath(path.substr(slash + 1));
}

}  // namespace engine

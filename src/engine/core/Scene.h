#pragma once
// A loaded scene: its name, its index in the scene list and its root objects in order.

#include "engine/core/SceneObject.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene {
public:
    Scene(std::string name, int buildIndex) : m_Name(std::move(name)), m_BuildIndex(buildIndex) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& Name() const { return m_Name; }
    /// Index in the scene list; -1 for the persistent scene of survivors.
    int BuildIndex() const { return m_BuildIndex; }

    std::size_t RootCount() const { return m_Roots.size(); }
    SceneObject& Root(std::size_t index) const { return *m_Roots[index]; }
    /// First root with this name, or nullptr.
    SceneObject* FindRoot(std::string_view name) const;
    /// Object by path from a root ("Root/Child"), or nullptr.
    SceneObject* Find(std::string_view path) const;

private:
    friend class World;
    friend class Transform;
    friend class SceneObject;

    std::string m_Name;
    int m_BuildIndex;
    std::vector<std::unique_ptr<SceneObject>> m_Roots;
};

}  // namespace engine

/*
 * Keeps the object tree consistent while objects are created, switched on or off and given
 * components. Ownership runs downwards through unique_ptr lists, while parent and scene are plain
 * back pointers. Activity in the hierarchy is a cached flag, refreshed from parent to child, and
 * the world hears of changes only for objects in a scene.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <fmt/format.h>

namespace engine {

SceneObject::SceneObject(std::string name) : m_Name(std::move(name)) {
}

// Children and components go with their object; the world has already run their hooks.
SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
    World* world = World::Current();
    if (world == nullptr) {
        Log::Error(fmt::format("SceneObject::Create('{}'): no world is running", name));
        return nullptr;
    }
    return world->CreateObject(std::move(name), parent);
}

void SceneObject::SetLayerRecursively(int layer) {
    ForEachInHierarchy([layer](SceneObject& o) { o.m_Layer = layer; });
}

void SceneObject::SetActive(bool active) {
    if (m_ActiveSelf == active)
        return;
    m_ActiveSelf = active;
    RefreshActiveInHierarchy();
}

void SceneObject::RefreshActiveInHierarchy() {
    // Reads the parent's cached flag, so a parent must be refreshed before its children.
    const bool now = m_ActiveSelf && (m_Parent == nullptr || m_Parent->m_ActiveInHierarchy);
    // Descendants depend on this flag alone, so no change here means none below: enabling a child
    // of an inactive parent stops here.
    if (now == m_ActiveInHierarchy)
        return;
    m_ActiveInHierarchy = now;
    if (IsLive()) {
        if (World* world = World::Current())
            world->OnActiveChanged(*this, now);
    }
    for (std::size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->RefreshActiveInHierarchy();
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    ForEachInHierarchy([scene](SceneObject& o) { o.m_Scene = scene; });
}

std::unique_ptr<SceneObject> SceneObject::TakeFromOwner() {
    // An object without a parent must have a scene, as m_Scene is dereferenced unchecked.
    auto& owner = m_Parent != nullptr ? m_Parent->m_Children : m_Scene->m_Roots;
    for (auto it = owner.begin(); it != owner.end(); ++it) {
        if (it->get() == this) {
            // Moved out first, since erasing the slot would otherwise destroy the object. m_Parent
            // and m_Scene keep their old values.
            std::unique_ptr<SceneObject> self = std::move(*it);
            owner.erase(it);
            return self;
        }
    }
    return nullptr;
}

SceneObject& SceneObject::Root() {
    SceneObject* o = this;
    while (o->m_Parent != nullptr)
        o = o->m_Parent;
    return *o;
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (const auto& child : m_Children)
        if (child->m_Name == name)
            return child.get();
    return nullptr;
}

SceneObject* SceneObject::FindByPath(std::string_view relativePath) const {
    const SceneObject* o = this;
    // An empty path returns this object; "Arm/Hand" looks up Arm, then Hand below it.
    while (!relativePath.empty()) {
        const auto slash = relativePath.find('/');
        const std::string_view name = relativePath.substr(0, slash);
        o = o->FindChild(name);
        if (o == nullptr)
            return nullptr;
        if (slash == std::string_view::npos)
            break;
        relativePath.remove_prefix(slash + 1);
    }
    return const_cast<SceneObject*>(o);
}

std::string SceneObject::Path() const {
    if (m_Parent == nullptr)
        return m_Name;
    return m_Parent->Path() + "/" + m_Name;
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> component, ComponentFactory factory) {
    Component* c = component.get();
    // Owner and both parallel lists are set before the world is told, so the component is already
    // reachable by then.
    c->m_Owner = this;
    m_Components.push_back(std::move(component));
    m_Factories.push_back(factory);
    if (IsLive()) {
        if (World* world = World::Current())
            world->OnComponentAttached(*c);
    }
    return c;
}

}  // namespace engine

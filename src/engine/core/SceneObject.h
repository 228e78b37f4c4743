#pragma once
// engine::SceneObject: a node of the scene graph. It owns its children and its components; the
// scene owns its roots. Objects not in any scene are prototypes (the trees that templates copy):
// no hooks run on them.

#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class Scene;

class SceneObject final : public Object {
public:
    explicit SceneObject(std::string name = "SceneObject");
    ~SceneObject() override;

    /// A new object in the active scene (under `parent` when given), placed at the parent's origin.
    static SceneObject* Create(std::string name, SceneObject* parent = nullptr);

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

    int Layer() const { return m_Layer; }
    void SetLayer(int layer) { m_Layer = layer; }
    /// Sets the layer of this object and all its descendants.
    void SetLayerRecursively(int layer);

    bool ActiveSelf() const { return m_ActiveSelf; }
    /// Active itself and every ancestor active.
    bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
    /// Changing activity runs OnEnable / OnDisable of the enabled components below, in pre-order.
    void SetActive(bool active);

    Transform& GetTransform() { return m_Transform; }
    const Transform& GetTransform() const { return m_Transform; }

    /// The scene the object lives in; nullptr for prototypes.
    Scene* GetScene() const { return m_Scene; }
    /// In a scene of the running world (hooks run for it).
    bool IsLive() const { return m_Scene != nullptr; }

    SceneObject* Parent() const { return m_Parent; }
    SceneObject& Root();
    std::size_t ChildCount() const { return m_Children.size(); }
    SceneObject& Child(std::size_t index) const { return *m_Children[index]; }
    /// First direct child with this name, or nullptr.
    SceneObject* FindChild(std::string_view name) const;
    /// Descendant by '/'-separated names relative to this object ("Arm/Hand"), or nullptr.
    SceneObject* FindByPath(std::string_view relativePath) const;
    /// Names from the root down, '/'-separated ("Root/Arm/Hand").
    std::string Path() const;

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    std::size_t ComponentCount() const { return m_Components.size(); }
    Component& GetComponentAt(std::size_t index) const { return *m_Components[index]; }

    /// First component on this object that is a T (a class or an interface), enabled or not.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    /// First T on this object or its descendants in pre-order; inactive objects are skipped
    /// (with their subtrees) unless `includeInactive`.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    /// Calls `fn(object)` for this object and its descendants in pre-order.
    template <class Fn>
    void ForEachInHierarchy(Fn&& fn);

private:
    friend class Transform;
    friend class World;
    friend class Scene;
    friend class ObjectTree;

    using ComponentFactory = std::unique_ptr<Component> (*)();
    Component* AttachComponent(std::unique_ptr<Component> component, ComponentFactory factory);
    void RefreshActiveInHierarchy();
    /// Takes this object out of its parent's children (or its scene's roots) and hands over the
    /// ownership; the caller puts it elsewhere or lets it go.
    std::unique_ptr<SceneObject> TakeFromOwner();
    void SetSceneRecursive(Scene* scene);

    std::string m_Name;
    int m_Layer = 0;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = true;
    Scene* m_Scene = nullptr;
    SceneObject* m_Parent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> m_Children;
    std::vector<std::unique_ptr<Component>> m_Components;
    std::vector<ComponentFactory> m_Factories;  // per component: how a copy is made
    Transform m_Transform{*this};
};

// ---------------------------------------------------------------------------------------------

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component class");
    ComponentFactory factory = nullptr;
    if constexpr (std::is_default_constructible_v<T>) {
        factory = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    }
    return static_cast<T*>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...), factory));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : m_Components) {
        if (auto* t = ComponentCast<T>(c.get()))
            return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : m_Components) {
        if (auto* t = ComponentCast<T>(c.get()))
            out.push_back(t);
    }
    return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !m_ActiveInHierarchy)
        return nullptr;
    if (T* t = GetComponent<T>())
        return t;
    for (const auto& child : m_Children) {
        if (T* t = child->GetComponentInChildren<T>(includeInactive))
            return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    auto walk = [&out, includeInactive](const SceneObject& o, auto& self) -> void {
        if (!includeInactive && !o.m_ActiveInHierarchy)
            return;
        for (const auto& c : o.m_Components) {
            if (auto* t = ComponentCast<T>(c.get()))
                out.push_back(t);
        }
        for (const auto& child : o.m_Children)
            self(*child, self);
    };
    walk(*this, walk);
    return out;
}

template <class Fn>
void SceneObject::ForEachInHierarchy(Fn&& fn) {
    fn(*this);
    for (std::size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->ForEachInHierarchy(fn);
}

template <class T>
T* Component::GetComponent() const {
    return m_Owner->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_Owner->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return m_Owner->GetComponentsInChildren<T>(includeInactive);
}

namespace detail {
template <class T>
Object* PickTarget(SceneObject& object) {
    if constexpr (std::is_same_v<T, SceneObject>) {
        return &object;
    } else if constexpr (std::is_base_of_v<Object, T>) {
        return object.GetComponent<T>();
    } else {
        return dynamic_cast<Object*>(object.GetComponent<T>());
    }
}
}  // namespace detail

}  // namespace engine

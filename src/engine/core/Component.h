#pragma once
// Base of everything attached to a scene object. The hooks are called by the world in the frame
// order of the engine (see World.h); all are empty by default.

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

#include <string_view>
#include <vector>

namespace engine {

class SceneObject;
class Transform;
class Collider;    // physics
struct Collision;  // physics

class Component : public Object {
public:
    ~Component() override;

    SceneObject& GetSceneObject() const { return *m_Owner; }
    Transform& GetTransform() const;

    /// The class name this component was registered under ("" when it was never registered).
    std::string_view TypeName() const;

    bool IsEnabled() const { return m_Enabled; }
    /// Disabling stops the per-frame hooks and runs OnDisable; enabling runs OnEnable.
    void SetEnabled(bool enabled);
    /// Enabled and on an object that is active in the hierarchy: the hooks run.
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    /// Starts a routine at once; it runs until its first wait, then resumes once per frame after
    /// the updates. Routines end with the component and when its object is deactivated.
    CoroutineHandle StartCoroutine(Coroutine routine);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();

    /// Designer fields, declared once per class (see Reflection.h). Overrides call the base first.
    virtual void VisitFields(FieldVisitor&) {}

protected:
    Component() = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}

private:
    friend class SceneObject;
    friend class World;
    friend class ComponentHooks;

    SceneObject* m_Owner = nullptr;
    bool m_Enabled = true;
    bool m_Created = false;                                   // OnCreate ran
    bool m_Live = false;                                      // OnEnable ran without a matching OnDisable
    bool m_Started = false;                                   // OnStart ran
    bool m_Destroyed = false;                                 // OnDestroy ran
    std::size_t m_UpdateSlot = static_cast<std::size_t>(-1);  // index in the world's update list
};

/// The one place hooks are called from (the world's phases, physics reports between frames).
/// An exception is logged with the hook, the class and the object named, and goes no further.
class ComponentHooks {
public:
    static void Create(Component& c);
    static void Enable(Component& c);
    static void Start(Component& c);
    static void Update(Component& c);
    static void LateUpdate(Component& c);
    static void Disable(Component& c);
    static void Destroy(Component& c);
    /// Trigger and contact reports reach only active, enabled components.
    static void TriggerEnter(Component& c, Collider& other);
    static void TriggerExit(Component& c, Collider& other);
    static void CollisionEnter(Component& c, const Collision& collision);
};

}  // namespace engine

#include "engine/core/SceneObject.h"  // Component's template members need the complete object type

/*
 * Ties a component to the current world and runs its hooks. Enabling and coroutine calls look the
 * world up on each call, so a component keeps no pointer to it. Hooks are started through
 * ComponentHooks, where a shared guard turns an exception into a log entry, so one failing
 * component does not stop the caller's pass over the others.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

#include <fmt/format.h>

#include <exception>
#include <typeindex>

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return m_Owner->GetTransform();
}

std::string_view Component::TypeName() const {
    // typeid of the dereferenced object gives the most derived class, so this base method finds
    // the derived type's entry; an unregistered type yields an empty name.
    const TypeRegistry::Entry* entry = TypeRegistry::Instance().Find(std::type_index(typeid(*this)));
    return entry != nullptr ? std::string_view(entry->name) : std::string_view();
}

void Component::SetEnabled(bool enabled) {
    if (m_Enabled == enabled)
        return;
    // Stored before the world is told, so IsActiveAndEnabled already gives the new answer inside
    // OnEnabledChanged.
    m_Enabled = enabled;
    // Before creation, or while the owner is not live, only the flag changes.
    if (m_Owner != nullptr && m_Owner->IsLive() && m_Created) {
        if (World* world = World::Current())
            world->OnEnabledChanged(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return m_Enabled && m_Owner != nullptr && m_Owner->ActiveInHierarchy();
}

CoroutineHandle Component::StartCoroutine(Coroutine routine) {
    World* world = World::Current();
    if (world == nullptr || !IsActiveAndEnabled()) {
        // Same rule as deactivation: a routine never runs for an inactive component.
        Log::Error(fmt::format("StartCoroutine on '{}': the component is not active",
                               m_Owner ? m_Owner->Path() : ""));
        return {};
    }
    // Passing this component ties the routine to it; StopAllCoroutines hands over the same pointer
    // to end them together.
    return world->Coroutines().Start(std::move(routine), this);
}

void Component::StopCoroutine(CoroutineHandle handle) {
    if (World* world = World::Current())
        world->Coroutines().Stop(handle);
}

void Component::StopAllCoroutines() {
    if (World* world = World::Current())
        world->Coroutines().StopAll(this);
}

namespace {
// The messages read the component after its hook has thrown, so it must still exist and have its
// scene object at that point.
template <class Fn>
void Guarded(Component& c, std::string_view hook, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(fmt::format("{} of {} on '{}' failed: {}", hook, c.TypeName(), c.GetSceneObject().Path(),
                               e.what()));
    } catch (...) {
        Log::Error(fmt::format("{} of {} on '{}' failed", hook, c.TypeName(), c.GetSceneObject().Path()));
    }
}
}  // namespace

// The lifecycle hooks from here to Destroy run without checking whether the component is active;
// that decision stays with the caller.
void ComponentHooks::Create(Component& c) {
    Guarded(c, "OnCreate", [&] { c.OnCreate(); });
}
void ComponentHooks::Enable(Component& c) {
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
}
void ComponentHooks::Start(Component& c) {
    Guarded(c, "OnStart", [&] { c.OnStart(); });
}
void ComponentHooks::Update(Component& c) {
    Guarded(c, "OnUpdate", [&] { c.OnUpdate(); });
}
void ComponentHooks::LateUpdate(Component& c) {
    Guarded(c, "OnLateUpdate", [&] { c.OnLateUpdate(); });
}
void ComponentHooks::Disable(Component& c) {
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
}
void ComponentHooks::Destroy(Component& c) {
    Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
}

// Activity is checked at each delivery, so a component disabled by one physics report gets none of
// those that follow while it stays disabled.
void ComponentHooks::TriggerEnter(Component& c, Collider& other) {
    if (c.IsActiveAndEnabled())
        Guarded(c, "OnTriggerEnter", [&] { c.OnTriggerEnter(other); });
}
void ComponentHooks::TriggerExit(Component& c, Collider& other) {
    if (c.IsActiveAndEnabled())
        Guarded(c, "OnTriggerExit", [&] { c.OnTriggerExit(other); });
}
void ComponentHooks::CollisionEnter(Component& c, const Collision& collision) {
    if (c.IsActiveAndEnabled())
        Guarded(c, "OnCollisionEnter", [&] { c.OnCollisionEnter(collision); });
}

}  // namespace engine

#pragma once
// engine::Ref<T>: the one way code outside a scene holds on to a scene object or component.
// It never owns; once the target is destroyed (end of frame, scene switch) it reads as empty.

#include "engine/core/Object.h"

#include <memory>
#include <type_traits>

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}             // NOLINT(google-explicit-constructor): reads like a pointer
    Ref(T* target) { Reset(target); }  // NOLINT(google-explicit-constructor)

    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : m_Target(other.m_Target), m_Life(other.m_Life) {}  // NOLINT

    /// The target, or nullptr once it was destroyed (or never set).
    T* Get() const { return m_Life.expired() ? nullptr : m_Target; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    void Reset(T* target = nullptr) {
        m_Target = target;
        m_Life.reset();
        if (target != nullptr) {
            // Interfaces reach their object through a cross-cast; components and scene objects
            // convert directly.
            const Object* object = nullptr;
            if constexpr (std::is_base_of_v<Object, T>) {
                object = target;
            } else {
                object = dynamic_cast<const Object*>(target);
            }
            if (object != nullptr)
                m_Life = object->m_Life;
            else
                m_Target = nullptr;
        }
    }

    /// The target as an engine object, also for interface references (used by copying).
    const Object* GetObject() const {
        T* target = Get();
        if (target == nullptr)
            return nullptr;
        if constexpr (std::is_base_of_v<Object, T>)
            return target;
        else
            return dynamic_cast<const Object*>(target);
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    template <class U>
    friend class Ref;

    T* m_Target = nullptr;
    std::weak_ptr<char> m_Life;
};

}  // namespace engine

#pragma once
// engine::ComponentCast<T>: dynamic_cast from a component to T, remembered per concrete class.
// The C++ runtime's cast walks the class tree and compares type names as strings at each step;
// finding components (GetComponent and its kin) is on every frame's path, and a busy frame did a
// third of its work there. For one concrete class the step from its Component part to its T part
// never changes, so the runtime is asked once per class and the answer kept.

#include "engine/core/Component.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

namespace engine {

template <class T>
T* ComponentCast(Component* component) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return component;  // Component itself or one of its bases: no search needed
    } else {
        if (component == nullptr)
            return nullptr;
        // Keyed by the concrete class's type_info; a class whose type_info is duplicated (another
        // shared library) only gets a second entry with the same answer.
        static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
        thread_local std::unordered_map<const std::type_info*, std::ptrdiff_t> steps;
        const std::type_info* type = &typeid(*component);
        auto found = steps.find(type);
        if (found == steps.end()) {
            T* cast = dynamic_cast<T*>(component);
            const std::ptrdiff_t step = cast == nullptr ? kNotA
                                                        : reinterpret_cast<const char*>(cast) -
                                                              reinterpret_cast<const char*>(component);
            found = steps.emplace(type, step).first;
        }
        if (found->second == kNotA)
            return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(component) + found->second);
    }
}

template <class T>
const T* ComponentCast(const Component* component) {
    return ComponentCast<T>(const_cast<Component*>(component));
}

}  // namespace engine

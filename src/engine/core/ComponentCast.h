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
#include <vector>

namespace engine {

namespace detail {

/// The steps found so far for one target type, by concrete class: a small open-addressed table
/// keyed by the class's type_info address (a hash map's division and node hops cost more than
/// the lookup itself). A class whose type_info is duplicated (another shared library) only gets
/// a second entry with the same answer.
class CastSteps {
public:
    static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;

    /// The step for `type`, or nullptr when it was never asked.
    const std::ptrdiff_t* Find(const std::type_info* type) const {
        const Entry& e = m_Entries[Slot(type)];
        return e.type == type ? &e.step : nullptr;
    }
    void Add(const std::type_info* type, std::ptrdiff_t step) {
        if ((m_Used + 1) * 2 > m_Entries.size())
            Grow();
        Entry& e = m_Entries[Slot(type)];
        if (e.type == nullptr)
            ++m_Used;
        e = Entry{type, step};
    }

private:
    struct Entry {
        const std::type_info* type = nullptr;
        std::ptrdiff_t step = kNotA;
    };
    /// Where `type` is, or the empty slot it would take.
    std::size_t Slot(const std::type_info* type) const {
        const std::size_t mask = m_Entries.size() - 1;
        std::size_t i = (reinterpret_cast<std::uintptr_t>(type) >> 4) & mask;
        while (m_Entries[i].type != nullptr && m_Entries[i].type != type)
            i = (i + 1) & mask;
        return i;
    }
    void Grow() {
        std::vector<Entry> old(m_Entries.size() * 2);
        old.swap(m_Entries);
        m_Used = 0;
        for (const Entry& e : old)
            if (e.type != nullptr)
                Add(e.type, e.step);
    }

    std::vector<Entry> m_Entries = std::vector<Entry>(32);  // a power of two, at most half full
    std::size_t m_Used = 0;
};

}  // namespace detail

template <class T>
T* ComponentCast(Component* component) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return component;  // Component itself or one of its bases: no search needed
    } else {
        if (component == nullptr)
            return nullptr;
        thread_local detail::CastSteps steps;
        const std::type_info* type = &typeid(*component);
        std::ptrdiff_t step = 0;
        if (const std::ptrdiff_t* known = steps.Find(type)) {
            step = *known;
        } else {
            T* cast = dynamic_cast<T*>(component);
            step = cast == nullptr ? detail::CastSteps::kNotA
                                   : reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(component);
            steps.Add(type, step);
        }
        if (step == detail::CastSteps::kNotA)
            return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(component) + step);
    }
}

template <class T>
const T* ComponentCast(const Component* component) {
    return ComponentCast<T>(const_cast<Component*>(component));
}

}  // namespace engine

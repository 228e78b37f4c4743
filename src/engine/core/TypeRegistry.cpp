/*
 * Keeps component classes in two maps: one owns the entries by short name, the other points into
 * it by type, so both lookups reach the same entry.
 */
#include "engine/core/TypeRegistry.h"

namespace engine {

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;  // function-local: safe to use from other files' registrars
    return registry;
}

bool TypeRegistry::Register(std::string_view name, std::type_index type, Factory create) {
    // "app::BootScene" registers as "BootScene": data files name classes without namespaces.
    if (const auto colon = name.rfind("::"); colon != std::string_view::npos)
        name.remove_prefix(colon + 2);
    const std::string key(name);
    // Registering the same class under the same name again succeeds without a change.
    if (auto it = m_ByName.find(key); it != m_ByName.end())
        return it->second.type == type;
    auto [it, inserted] = m_ByName.emplace(key, Entry{key, type, create});
    // Pointers to unordered_map elements survive rehashing, so this one stays good as more classes
    // register. A class registered under two names keeps its first entry here.
    m_ByType.emplace(type, &it->second);
    return inserted;
}

const TypeRegistry::Entry* TypeRegistry::Find(std::string_view name) const {
    auto it = m_ByName.find(std::string(name));
    return it == m_ByName.end() ? nullptr : &it->second;
}

const TypeRegistry::Entry* TypeRegistry::Find(std::type_index type) const {
    auto it = m_ByType.find(type);
    return it == m_ByType.end() ? nullptr : it->second;
}

}  // namespace engine

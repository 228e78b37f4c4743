#pragma once
// Component classes by name, so that scene and template files can name them. A class registers
// itself from its own source file:
//
//   ENGINE_REGISTER_COMPONENT(BootScene)              // registered as "BootScene"
//   ENGINE_REGISTER_COMPONENT_AS(app::Foo, "Foo")     // explicit name

#include "engine/core/Concat.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace engine {

class Component;

class TypeRegistry {
public:
    using Factory = std::unique_ptr<Component> (*)();
    struct Entry {
        std::string name;
        std::type_index type;
        Factory create;
    };

    static TypeRegistry& Instance();

    template <class T>
    bool RegisterComponent(std::string_view name) {
        return Register(name, typeid(T),
                        []() -> std::unique_ptr<Component> { return std::make_unique<T>(); });
    }
    /// False (and nothing changes) when the name is taken by another class.
    bool Register(std::string_view name, std::type_index type, Factory create);

    const Entry* Find(std::string_view name) const;
    const Entry* Find(std::type_index type) const;

private:
    std::unordered_map<std::string, Entry> m_ByName;
    std::unordered_map<std::type_index, const Entry*> m_ByType;
};

}  // namespace engine

#define ENGINE_REGISTER_COMPONENT_AS(Type, Name)                          \
    namespace {                                                           \
    [[maybe_unused]] const bool ENGINE_CONCAT(g_Registered, __LINE__) =   \
        ::engine::TypeRegistry::Instance().RegisterComponent<Type>(Name); \
    }
#define ENGINE_REGISTER_COMPONENT(Type) ENGINE_REGISTER_COMPONENT_AS(Type, #Type)

#include "engine/core/Assets.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <fmt/format.h>

namespace engine {

std::shared_ptr<Asset> AssetCache::Load(std::string_view resourcePath, const std::type_info& type,
                                        Loader loader, std::string* error) {
    const std::string key(resourcePath);
    if (auto it = m_Assets.find(key); it != m_Assets.end()) {
        if (it->second.type == std::type_index(type))
            return it->second.asset;
        if (error != nullptr)
            *error = fmt::format("asset '{}' is already loaded as another type ({}, asked for {})", key,
                                 it->second.type.name(), type.name());
        return nullptr;
    }
    std::string reason;
    std::shared_ptr<Asset> asset = loader(resourcePath, &reason);
    if (!asset) {
        if (error != nullptr)
            *error = reason;
        return nullptr;
    }
    asset->m_ResourcePath = key;
    m_Assets.emplace(key, Entry{asset, std::type_index(type), loader});
    return asset;
}

std::shared_ptr<Asset> AssetCache::Find(std::string_view resourcePath) const {
    const auto it = m_Assets.find(std::string(resourcePath));
    return it != m_Assets.end() ? it->second.asset : nullptr;
}

std::shared_ptr<Asset> AssetCache::LoadFresh(std::string_view resourcePath, std::string* error) const {
    const auto it = m_Assets.find(std::string(resourcePath));
    if (it == m_Assets.end()) {
        if (error != nullptr)
            *error = fmt::format("asset '{}' is not loaded", resourcePath);
        return nullptr;
    }
    std::string reason;
    std::shared_ptr<Asset> asset = it->second.loader(resourcePath, &reason);
    if (!asset) {
        if (error != nullptr)
            *error = reason;
        return nullptr;
    }
    asset->m_ResourcePath = it->first;
    return asset;
}

std::optional<JsonResource> LoadJsonResource(std::string_view resourcePath, std::string* error) {
    World* world = World::Current();
    if (world == nullptr) {
        if (error != nullptr)
            *error = fmt::format("asset '{}': no world is running", resourcePath);
        return std::nullopt;
    }
    const auto text = world->Resources().LoadText(resourcePath, error);
    if (!text)
        return std::nullopt;
    std::string file = world->Resources().Resolve(resourcePath).value_or(std::string(resourcePath)).string();
    auto json = ParseJson(*text, file, error);
    if (!json)
        return std::nullopt;
    return JsonResource{std::move(*json), std::move(file)};
}

namespace Assets {
std::shared_ptr<Asset> Load(std::string_view resourcePath, const std::type_info& type,
                            AssetCache::Loader loader) {
    World* world = World::Current();
    if (world == nullptr) {
        Log::Error(fmt::format("asset '{}': no world is running", resourcePath));
        return nullptr;
    }
    std::string error;
    auto asset = world->Assets().Load(resourcePath, type, loader, &error);
    if (!asset)
        Log::Error(error);
    return asset;
}
}  // namespace Assets

}  // namespace engine

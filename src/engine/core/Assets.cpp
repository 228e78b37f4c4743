#include "engine/core/Assets.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <fmt/format.h>

#include <mutex>
#include <unordered_set>

namespace engine {

namespace {
// Assets are made a few hundred times a run, never per frame: a locked set costs nothing here.
struct LiveAssets {
    std::mutex mutex;
    std::unordered_set<const Asset*> assets;
};
LiveAssets& Live() {
    static LiveAssets* live = new LiveAssets();  // never destroyed: assets may outlive statics
    return *live;
}
void Track(const Asset* asset, bool alive) {
    LiveAssets& live = Live();
    std::lock_guard<std::mutex> lock(live.mutex);
    if (alive)
        live.assets.insert(asset);
    else
        live.assets.erase(asset);
}
}  // namespace

Asset::Asset() {
    Track(this, true);
}
Asset::Asset(const Asset& other) : m_ResourcePath(other.m_ResourcePath) {
    Track(this, true);
}
Asset::~Asset() {
    Track(this, false);
}
std::size_t Asset::LiveCount() {
    LiveAssets& live = Live();
    std::lock_guard<std::mutex> lock(live.mutex);
    return live.assets.size();
}
std::vector<std::string> Asset::LivePaths() {
    LiveAssets& live = Live();
    std::lock_guard<std::mutex> lock(live.mutex);
    std::vector<std::string> paths;
    for (const Asset* asset : live.assets)
        paths.push_back(asset->m_ResourcePath.empty() ? std::string("(made in code)") : asset->m_ResourcePath);
    return paths;
}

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
    // When the path does not resolve, the resource path itself stands in as the name used in
    // messages.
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
    // A failure is not cached (a fixed file loads on the next try), so everyone who asks for a
    // broken file, every text for a font, finds it again: said once, with a count later.
    if (!asset)
        Log::Repeating(LogLevel::Error, error);
    return asset;
}
}  // namespace Assets

}  // namespace engine

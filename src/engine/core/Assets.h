#pragma once
// Assets are loaded once per resource path and shared by everyone who refers to them. Each kind
// of asset (parameter assets, templates, later meshes and materials) supplies a loader:
//
//   template <class Self>
//   static std::shared_ptr<Asset> LoadAs(std::string_view resourcePath, std::string* error);

#include "engine/core/Reflection.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Asset {
public:
    Asset();
    Asset(const Asset&);
    Asset& operator=(const Asset&) = default;
    virtual ~Asset();
    /// Assets alive in the process, whoever holds them: tests check that an application's end
    /// frees every asset it loaded, and name what is left by its path.
    static std::size_t LiveCount();
    static std::vector<std::string> LivePaths();
    /// The resource path it was loaded from ("params/BootOption"); empty when made in code.
    const std::string& ResourcePath() const { return m_ResourcePath; }

private:
    friend class AssetCache;
    std::string m_ResourcePath;
};

/// Ownership: the cache owns every asset it loaded, for as long as its world lives; clearing it
/// (the world's end) frees them all. Assets may refer to each other, and such references must
/// never close a loop of owners: a parameter asset lists templates whose objects name that asset
/// back. References that can close one (LazyAsset, which lists of templates use) hold no
/// ownership of what the cache loaded; plain std::shared_ptr fields own, and are kept to
/// references that point one way (a material's texture, a course piece's template). Reloading
/// in place keeps this: the cache's entry is the one owner to update.
class AssetCache {
public:
    using Loader = std::shared_ptr<Asset> (*)(std::string_view resourcePath, std::string* error);

    /// The asset at `resourcePath`, loading it on first use. A failure returns nullptr with the
    /// reason in `error` (and is not cached, so a fixed file loads on the next try). Asking for a
    /// cached path as another type is a failure too.
    std::shared_ptr<Asset> Load(std::string_view resourcePath, const std::type_info& type, Loader loader,
                                std::string* error);

    template <class T>
    std::shared_ptr<T> Load(std::string_view resourcePath, std::string* error = nullptr) {
        return std::static_pointer_cast<T>(Load(resourcePath, typeid(T), &LoadThunk<T>, error));
    }

    std::size_t Count() const { return m_Assets.size(); }
    void Clear() { m_Assets.clear(); }

    // ---- live reload: the cache stays the one owner; these only look and refresh.
    /// The cached asset at `resourcePath`, or nullptr when it is not loaded.
    std::shared_ptr<Asset> Find(std::string_view resourcePath) const;
    /// A new asset read from the cached path's file by its kind's loader, not cached: the old
    /// one stays in use until the caller takes the new values over. nullptr with the reason in
    /// `error` when the path is not cached or the file does not load.
    std::shared_ptr<Asset> LoadFresh(std::string_view resourcePath, std::string* error) const;
    /// Drops the entries `drop` picks, so their next Load reads the file again; returns how many.
    template <class Pred>
    std::size_t ForgetIf(Pred drop) {
        return std::erase_if(m_Assets, [&](const auto& entry) { return drop(*entry.second.asset); });
    }
    /// Every cached asset, in no particular order.
    template <class Fn>
    void ForEach(Fn fn) const {
        for (const auto& [path, entry] : m_Assets)
            fn(*entry.asset);
    }

private:
    template <class T>
    static std::shared_ptr<Asset> LoadThunk(std::string_view path, std::string* error) {
        return T::template LoadAs<T>(path, error);
    }

    struct Entry {
        std::shared_ptr<Asset> asset;
        std::type_index type;
        Loader loader;
    };
    std::unordered_map<std::string, Entry> m_Assets;
};

/// A JSON file of the current world's asset store, for asset loaders: the parsed value and the
/// file's path for messages. nullopt with the reason in `error` when it is missing or not JSON.
struct JsonResource {
    nlohmann::json json;
    std::string file;
};
std::optional<JsonResource> LoadJsonResource(std::string_view resourcePath, std::string* error);

/// The loader of an asset kind kept in one JSON file each: the file read through
/// LoadJsonResource and handed to `T::FromJson(json, file, error)`.
template <class T>
std::shared_ptr<T> LoadJsonAsset(std::string_view resourcePath, std::string* error) {
    const auto resource = LoadJsonResource(resourcePath, error);
    if (!resource)
        return nullptr;
    return T::FromJson(resource->json, resource->file, error);
}

namespace Assets {
/// Loads through the current world's cache; logs the error and returns nullptr on failure.
std::shared_ptr<Asset> Load(std::string_view resourcePath, const std::type_info& type,
                            AssetCache::Loader loader);

template <class T>
std::shared_ptr<T> Load(std::string_view resourcePath) {
    return std::static_pointer_cast<T>(Load(resourcePath, typeid(T), [](std::string_view p, std::string* e) {
        return T::template LoadAs<T>(p, e);
    }));
}
}  // namespace Assets

template <class T>
std::shared_ptr<Asset> FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>>::Load(
    std::string_view path, std::string* error) {
    return T::template LoadAs<T>(path, error);
}

}  // namespace engine

#pragma once
// A designer reference to an asset that is read the first time it is needed, not when the data
// that names it loads. For lists of optional dressing (effects, sounds, gate and item templates,
// debug widgets): one missing file must cost that one entry, not the parameter asset (and with it
// the scene) that lists it. Plain asset references stay strict; this one does not own what the
// cache loaded (see AssetCache's ownership rule).
// JSON form: the resource path as a string ("templates/effects/Result"), or "" / null for none.

#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <memory>
#include <string>
#include <utility>

namespace engine {

template <class T>
class LazyAsset {
public:
    LazyAsset() = default;
    explicit LazyAsset(std::string path) : m_Path(std::move(path)) {}
    /// An asset made or loaded in code. One the cache loaded is named by its path and left to
    /// the cache to own, as a loaded reference would be; one made in code is held here.
    explicit LazyAsset(std::shared_ptr<T> asset) {
        if (!asset)
            return;
        m_Path = asset->ResourcePath();
        if (m_Path.empty())
            m_Made = std::move(asset);
        else
            m_Loaded = asset;
    }

    /// Names an asset (or holds one made in code).
    bool IsSet() const { return m_Made != nullptr || !m_Path.empty(); }
    const std::string& Path() const { return m_Path; }

    /// The asset, loaded through the current world's cache on first use; nullptr with the
    /// reason in `error` when it cannot be loaded (tried again next time, so a fixed file loads).
    std::shared_ptr<T> Get(std::string* error = nullptr) const {
        if (m_Made)
            return m_Made;
        std::shared_ptr<T> asset = m_Loaded.lock();
        if (!asset && !m_Path.empty()) {
            std::string why;
            if (World* world = World::Current())
                asset = world->Assets().Load<T>(m_Path, &why);
            else
                why = "no running world to load it in";
            m_Loaded = asset;
            if (!asset && error != nullptr)
                *error = why;
        }
        return asset;
    }

private:
    std::string m_Path;
    // Not owning: the world's cache owns what it loaded (see AssetCache), so an asset that lists
    // a template whose objects name the asset back is no cycle. Expired once that world is gone;
    // the next Get loads the path again in the world then running.
    mutable std::weak_ptr<T> m_Loaded;
    std::shared_ptr<T> m_Made;
};

template <class T>
struct FieldTraits<LazyAsset<T>> {
    static constexpr std::string_view Name() { return "asset path"; }
    static void Read(void* f, const nlohmann::json& j, ReadContext& c) {
        *static_cast<LazyAsset<T>*>(f) = LazyAsset<T>(std::string(detail::ReadAssetPath(j, c)));
    }
    static void Write(const void* f, JsonOut& o, WriteContext&) {
        detail::WriteString(static_cast<const LazyAsset<T>*>(f)->Path(), o);
    }
    static void Copy(void* d, const void* s, CopyContext&) {
        *static_cast<LazyAsset<T>*>(d) = *static_cast<const LazyAsset<T>*>(s);
    }
};

}  // namespace engine

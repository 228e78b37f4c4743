#pragma once
// The running world: loaded scenes, the lifecycle of their components and the frame phases the
// application calls in order (start, update, coroutines, late update, end of frame).

#include "engine/core/Assets.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <utility>
#include <vector>

namespace engine {

class Template;

class World {
public:
    explicit World(std::filesystem::path assetsRoot);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world of the running application (set while a World exists).
    static World* Current();

    ResourceStore& Resources() { return m_Resources; }
    AssetCache& Assets() { return m_Assets; }
    CoroutineRunner& Coroutines() { return m_Coroutines; }

    // ---- scenes
    /// Reads the scene list ("scenes/scenes.json": {"scenes": ["Boot", "MainGame"]}); each name
    /// is a file "scenes/<name>.json". Returns false and logs when the list cannot be read.
    bool LoadSceneList();
    /// The scene names of a scene list's text; nullopt with the reason (naming `file`) in `error`.
    static std::optional<std::vector<std::string>> ReadSceneList(std::string_view text, const std::string& file,
                                                                 std::string* error);
    const std::vector<std::string>& SceneNames() const { return m_SceneNames; }
    /// The error line of the last scene list or scene file that did not load (as logged), and
    /// forgets it; empty when none failed since the last call. A listed scene is one the game
    /// needs, so the application stops on these (Application::FailStart).
    std::string TakeSceneFailure() { return std::exchange(m_SceneFailure, {}); }
    /// Replaces the active scene at the end of the frame. A later request in the same frame
    /// replaces an earlier one; repeating a request until the switch happens is harmless.
    void RequestSceneLoad(int buildIndex);
    void RequestSceneLoad(std::string_view name);
    bool IsSceneLoadPending() const { return m_PendingLoad.has_value(); }
    /// Loads a scene at once (start-up and tests); false when it does not exist. The old active
    /// scene is unloaded first.
    bool LoadSceneNow(int buildIndex);
    /// A scene file's root objects, built but not adopted (no hooks run); nullopt with the reason
    /// (file, line and column, or object and field) in `error` when the text is not a scene.
    static std::optional<std::vector<std::unique_ptr<SceneObject>>> ReadScene(std::string_view text,
                                                                              const std::string& file,
                                                                              std::string* error);

    Scene& ActiveScene() { return *m_ActiveScene; }
    /// Survivors of scene switches (DontDestroyOnLoad) live here.
    Scene& PersistentScene() { return *m_PersistentScene; }

    // ---- objects
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    /// Removes an object (with its children) or a component at the end of the frame.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    /// Moves the object's root into the persistent scene, so it survives scene switches.
    void DontDestroyOnLoad(SceneObject& object);

    /// First component of type T (class or interface) on an active object with the component
    /// enabled, searching the active scene and then the persistent one in hierarchy order.
    template <class T>
    T* FindFirstObjectOfType() const;

    // ---- copies
    /// Copies a prototype or live tree into the world under `parent` (a root of the active scene
    /// when nullptr) and runs the creation hooks once the whole copy exists.
    SceneObject* InstantiateCopy(const SceneObject& original, SceneObject* parent, bool keepWorldPose);
    /// As above, with the copy's root placed at a world position and rotation before any hook runs.
    SceneObject* InstantiateCopy(const SceneObject& original, SceneObject* parent, const Vec3& position,
                                 const Quat& rotation);

    /// Takes a built, detached tree into the world (as a root of `scene` or under `parent`) and
    /// runs its hooks: creation for every component in pre-order, then enabling where active.
    /// `place` may set the root's placement before the hooks run.
    SceneObject* Adopt(std::unique_ptr<SceneObject> root, Scene* scene, SceneObject* parent,
                       const std::function<void(SceneObject&)>& place = {});
    /// Several roots at once (a scene's): hooks run once all of them are in place.
    void Adopt(std::vector<std::unique_ptr<SceneObject>> roots, Scene* scene, SceneObject* parent);

    // ---- frame phases, called by the application in this order
    void RunStartPhase();
    void RunUpdatePhase();
    void RunCoroutinePhase();
    void RunLateUpdatePhase();
    /// Pending destroys, then a pending scene load.
    void RunEndOfFramePhase();

    /// Destroys every scene and its objects (with their hooks); used at shutdown.
    void Shutdown();

    // ---- lifecycle bookkeeping, used by SceneObject and Component
    void OnComponentAttached(Component& c);
    void OnActiveChanged(SceneObject& object, bool nowActive);
    void OnEnabledChanged(Component& c);
    std::size_t UpdatableCount() const;

private:
    /// Logs a scene list's or scene file's failure and keeps it for TakeSceneFailure.
    void FailScene(std::string line);

    template <class T>
    static T* FindIn(const Scene& scene);

    static void CollectComponents(SceneObject& root, std::vector<Ref<Component>>& out);
    void RunCreationHooks(SceneObject& root);
    void RunCreationHooks(const std::vector<Ref<Component>>& components);
    void ProcessDestroyQueues();
    SceneObject* CopyIntoWorld(const SceneObject& original, SceneObject* parent,
                               const std::function<void(SceneObject&)>& place);
    void Attach(std::unique_ptr<SceneObject> root, Scene* scene, SceneObject* parent);
    void RunPerFrameHook(void (*hook)(Component&));
    /// OnDisable when live, and the end of the component's routines.
    void Deactivate(Component& c);
    /// OnDestroy, once.
    static void RunDestroyHook(Component& c);
    void ForgetLive(Component& c);
    void MakeLive(Component& c);
    void MakeDead(Component& c);
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& c);
    void UnloadScene(Scene& scene);
    bool LoadSceneFile(int buildIndex);
    void CompactUpdateList();

    std::filesystem::path m_AssetsRoot;
    ResourceStore m_Resources;
    AssetCache m_Assets;
    CoroutineRunner m_Coroutines;

    std::vector<std::string> m_SceneNames;
    std::string m_SceneFailure;
    std::unique_ptr<Scene> m_ActiveScene;
    std::unique_ptr<Scene> m_PersistentScene;
    std::optional<std::variant<int, std::string>> m_PendingLoad;

    std::vector<Component*> m_Updatables;  // live components in order of enabling; holes are null
    std::size_t m_UpdatableHoles = 0;
    std::vector<Ref<Component>> m_StartQueue;
    std::vector<Ref<SceneObject>> m_DestroyQueue;
    std::vector<Ref<Component>> m_ComponentDestroyQueue;
    bool m_ShuttingDown = false;
};

// ---- free functions for game code, on the current world

SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr,
                         bool inWorldSpace = false);
SceneObject* Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                         SceneObject* parent = nullptr);
/// Instantiates a template's tree; its root keeps its local placement relative to `parent`.
SceneObject* Instantiate(const Template& source, SceneObject* parent = nullptr);
SceneObject* Instantiate(const Template& source, const Vec3& position, const Quat& rotation,
                         SceneObject* parent = nullptr);
void Destroy(SceneObject& object);
void Destroy(Component& component);
void DontDestroyOnLoad(SceneObject& object);
/// Replaces the active scene with a scene of the list at the end of the frame.
void LoadScene(int buildIndex);
void LoadScene(std::string_view name);

template <class T>
T* FindFirstObjectOfType() {
    World* world = World::Current();
    return world != nullptr ? world->FindFirstObjectOfType<T>() : nullptr;
}

// ---------------------------------------------------------------------------------------------

template <class T>
T* World::FindIn(const Scene& scene) {
    struct Walk {
        static T* Visit(const SceneObject& o) {
            if (!o.ActiveInHierarchy())
                return nullptr;
            for (std::size_t i = 0; i < o.ComponentCount(); ++i) {
                Component& c = o.GetComponentAt(i);
                if (!c.IsEnabled())
                    continue;
                if (auto* t = ComponentCast<T>(&c))
                    return t;
            }
            for (std::size_t i = 0; i < o.ChildCount(); ++i) {
                if (T* t = Visit(o.Child(i)))
                    return t;
            }
            return nullptr;
        }
    };
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        if (T* t = Walk::Visit(scene.Root(i)))
            return t;
    }
    return nullptr;
}

template <class T>
T* World::FindFirstObjectOfType() const {
    if (m_ActiveScene) {
        if (T* t = FindIn<T>(*m_ActiveScene))
            return t;
    }
    if (m_PersistentScene)
        return FindIn<T>(*m_PersistentScene);
    return nullptr;
}

}  // namespace engine

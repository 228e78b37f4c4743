#include "engine/core/World.h"

#include "engine/core/Json.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Template.h"

#include <fmt/format.h>

namespace engine {

namespace {
// Not owned: the constructor sets it, so the world built last is the current one.
World* g_Current = nullptr;
// Marks a component that has no place in the update list.
constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
}  // namespace

World::World(std::filesystem::path assetsRoot)
    : m_AssetsRoot(std::move(assetsRoot)), m_Resources(m_AssetsRoot) {
    m_ActiveScene = std::make_unique<Scene>("Untitled", -1);
    m_PersistentScene = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    g_Current = this;
    m_Coroutines.SetErrorHandler([](std::string_view message) { Log::Error(message); });

    Layers::Reset();
    if (m_Resources.Resolve("layers")) {
        std::string error;
        const auto text = m_Resources.LoadText("layers", &error);
        if (!text || !Layers::LoadFromJsonText(*text, "layers.json", &error))
            Log::Error(error);
    }
}

// Shutdown runs while this world is still current, so destroy hooks can use the free functions.
// The pointer is cleared only if no later world has taken it over.
World::~World() {
    Shutdown();
    if (g_Current == this)
        g_Current = nullptr;
}

World* World::Current() {
    return g_Current;
}

// ---------------------------------------------------------------------------------------------
// Scenes

void World::FailScene(std::string line) {
    Log::Error(line);
    m_SceneFailure = std::move(line);
}

bool World::LoadSceneList() {
    std::string error;
    const auto text = m_Resources.LoadText("scenes/scenes", &error);
    if (!text) {
        FailScene(fmt::format("scene list: {}", error));
        return false;
    }
    auto names = ReadSceneList(*text, "scenes/scenes.json", &error);
    if (!names) {
        FailScene(error);
        return false;
    }
    m_SceneNames = std::move(*names);
    return true;
}

std::optional<std::vector<std::string>> World::ReadSceneList(std::string_view text, const std::string& file,
                                                              std::string* error) {
    const auto fail = [&](std::string why) {
        if (error != nullptr)
            *error = std::move(why);
        return std::nullopt;
    };
    const auto json = ParseJson(text, file, error);
    if (!json)
        return std::nullopt;
    if (!json->is_object() || !json->contains("scenes") || !(*json)["scenes"].is_array())
        return fail(fmt::format("{}: expected {{\"scenes\": [\"Name\", ...]}}", file));
    std::vector<std::string> names;
    for (const auto& entry : (*json)["scenes"]) {
        if (!entry.is_string() || entry.get<std::string>().empty())
            return fail(fmt::format("{}: every scene list entry must be a scene name", file));
        names.push_back(entry.get<std::string>());
    }
    return names;
}

// Only records the request, and a later one in the same frame, by index or by name, replaces it.
// RunEndOfFramePhase does the loading.
void World::RequestSceneLoad(int buildIndex) {
    m_PendingLoad = buildIndex;
}

void World::RequestSceneLoad(std::string_view name) {
    m_PendingLoad = std::string(name);
}

bool World::LoadSceneNow(int buildIndex) {
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= m_SceneNames.size()) {
        Log::Error(fmt::format("no scene at index {} of the scene list ({} scenes)", buildIndex,
                               m_SceneNames.size()));
        return false;
    }
    // The old scene goes before the new file is read, so a file that fails to load leaves an empty
    // scene and not the old one. Objects in the persistent scene are untouched.
    UnloadScene(*m_ActiveScene);
    return LoadSceneFile(buildIndex);
}

bool World::LoadSceneFile(int buildIndex) {
    const std::string& name = m_SceneNames[static_cast<std::size_t>(buildIndex)];
    m_ActiveScene = std::make_unique<Scene>(name, buildIndex);

    const std::string resource = "scenes/" + name;
    std::string error;
    std::optional<std::vector<std::unique_ptr<SceneObject>>> roots;
    if (auto text = m_Resources.LoadText(resource, &error)) {
        const std::string file = m_Resources.Resolve(resource).value_or(resource).string();
        roots = ReadScene(*text, file, &error);
    }
    if (!roots) {
        // A broken scene loads empty and says why; the application stops on it (TakeSceneFailure).
        FailScene(fmt::format("scene '{}' could not be loaded: {}", name, error));
        return false;
    }
    Log::Info(fmt::format("scene '{}' loaded", name));
    Adopt(std::move(*roots), m_ActiveScene.get(), nullptr);
    return true;
}

// Only builds objects; nothing is attached to the world and no hook runs until the caller adopts
// the roots. LoadError ends here and becomes an empty result with the message in `error`.
std::optional<std::vector<std::unique_ptr<SceneObject>>> World::ReadScene(std::string_view text,
                                                                          const std::string& file,
                                                                          std::string* error) {
    auto json = ParseJson(text, file, error);
    if (!json)
        return std::nullopt;
    try {
        ReadContext ctx(file);
        if (!json->is_object() || !json->contains("objects"))
            ctx.Fail("a scene file is an object with an \"objects\" array");
        return ObjectTree::ReadRoots((*json)["objects"], ctx);
    } catch (const LoadError& e) {
        if (error != nullptr)
            *error = e.what();
        return std::nullopt;
    }
}

// Each round takes the roots present at its start as Refs, because a hook may remove other roots
// or add new ones while the list is being worked through. After 16 rounds the rest is removed
// without hooks, so a hook that keeps creating objects cannot hold up the unload for ever.
void World::UnloadScene(Scene& scene) {
    // Objects made by hooks while the scene goes away belong to it too: repeat until it is empty.
    for (int round = 0; round < 16 && !scene.m_Roots.empty(); ++round) {
        std::vector<Ref<SceneObject>> roots;
        roots.reserve(scene.m_Roots.size());
        for (auto& root : scene.m_Roots)
            roots.emplace_back(root.get());
        for (auto& root : roots)
            if (SceneObject* o = root.Get())
                DestroyNow(*o);
    }
    if (!scene.m_Roots.empty()) {
        Log::Error(
            fmt::format("scene '{}' kept making objects while it was unloaded; removing them without hooks",
                        scene.Name()));
        // The update list holds raw pointers, so each component must leave it, and its routines
        // must stop, before the objects are freed.
        for (auto& root : scene.m_Roots) {
            root->ForEachInHierarchy([this](SceneObject& o) {
                for (auto& c : o.m_Components)
                    ForgetLive(*c);
            });
        }
        scene.m_Roots.clear();
    }
}

// ---------------------------------------------------------------------------------------------
// Objects

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
    if (parent != nullptr && !parent->IsLive()) {
        Log::Error(fmt::format("CreateObject: parent '{}' is not in the running world", parent->Path()));
        // The object is still created, as a root of the active scene. CopyIntoWorld, in contrast,
        // gives up on such a parent.
        parent = nullptr;
    }
    return Adopt(std::make_unique<SceneObject>(std::move(name)), m_ActiveScene.get(), parent);
}

// The object stays in the world, hooks included, until ProcessDestroyQueues runs. The flag keeps a
// second request from queueing it twice.
void World::Destroy(SceneObject& object) {
    if (!object.IsLive()) {
        Log::Error(fmt::format("Destroy: '{}' is not in the running world", object.Path()));
        return;
    }
    if (object.m_DestroyRequested)
        return;
    object.m_DestroyRequested = true;
    m_DestroyQueue.emplace_back(&object);
}

void World::Destroy(Component& component) {
    if (!component.GetSceneObject().IsLive()) {
        Log::Error(fmt::format("Destroy: a component of '{}' is not in the running world",
                               component.GetSceneObject().Path()));
        return;
    }
    if (component.m_DestroyRequested)
        return;
    component.m_DestroyRequested = true;
    m_ComponentDestroyQueue.emplace_back(&component);
}

// Works on the root, so calling it for a child moves the whole tree around it. Scene loads unload
// only the active scene, which is why the tree stays.
void World::DontDestroyOnLoad(SceneObject& object) {
    SceneObject& root = object.Root();
    if (!root.IsLive() || root.m_Scene == m_PersistentScene.get())
        return;
    m_PersistentScene->m_Roots.push_back(root.TakeFromOwner());
    root.SetSceneRecursive(m_PersistentScene.get());
}

SceneObject* World::InstantiateCopy(const SceneObject& original, SceneObject* parent, bool keepWorldPose) {
    // An original outside the running world has no world pose to keep, so its copy keeps the local
    // placement it was cloned with.
    const bool placeInWorld = keepWorldPose && original.IsLive();
    const Transform& from = original.GetTransform();
    const Vec3 position = from.Position();
    const Quat rotation = from.Rotation();
    const Vec3 scale = from.LossyScale();
    // The pose was read from the original above; this callback applies it once the copy is
    // attached, when its new parent is known.
    return CopyIntoWorld(original, parent, [&](SceneObject& o) {
        if (!placeInWorld)
            return;
        Transform& to = o.GetTransform();
        to.SetPositionAndRotation(position, rotation);
        // Local scale is world scale divided by the parent's: 4 under a parent of 2 becomes 2.
        const Vec3 parentScale = to.Parent() != nullptr ? to.Parent()->LossyScale() : Vec3(1.0f);
        to.SetLocalScale(scale / parentScale);
    });
}

SceneObject* World::InstantiateCopy(const SceneObject& original, SceneObject* parent, const Vec3& position,
                                    const Quat& rotation) {
    return CopyIntoWorld(original, parent, [&](SceneObject& o) {
        o.GetTransform().SetPositionAndRotation(position, rotation);
    });
}

// Clones first and attaches after, so a failed clone leaves the world unchanged and returns null.
// `place` is handed on to Adopt, which calls it between attaching and the hooks.
SceneObject* World::CopyIntoWorld(const SceneObject& original, SceneObject* parent,
                                  const std::function<void(SceneObject&)>& place) {
    if (parent != nullptr && !parent->IsLive()) {
        Log::Error(fmt::format("Instantiate: parent '{}' is not in the running world", parent->Path()));
        return nullptr;
    }
    CopyContext ctx;
    std::string error;
    auto copy = ObjectTree::Clone(original, ctx, &error);
    if (!copy) {
        Log::Error(fmt::format("Instantiate: {}", error));
        return nullptr;
    }
    return Adopt(std::move(copy), m_ActiveScene.get(), parent, place);
}

void World::Attach(std::unique_ptr<SceneObject> root, Scene* scene, SceneObject* parent) {
    SceneObject* raw = root.get();
    raw->m_Parent = parent;
    raw->m_Transform.Moved();
    if (parent != nullptr) {
        parent->m_Children.push_back(std::move(root));
        raw->SetSceneRecursive(parent->m_Scene);
    } else {
        scene->m_Roots.push_back(std::move(root));
        raw->SetSceneRecursive(scene);
    }
    // Activity flags are set straight: no component of the tree has been created yet, so no
    // hook is due.
    raw->ForEachInHierarchy([](SceneObject& o) {
        o.m_ActiveInHierarchy = o.m_ActiveSelf && (o.m_Parent == nullptr || o.m_Parent->m_ActiveInHierarchy);
    });
}

SceneObject* World::Adopt(std::unique_ptr<SceneObject> root, Scene* scene, SceneObject* parent,
                          const std::function<void(SceneObject&)>& place) {
    SceneObject* raw = root.get();
    Attach(std::move(root), scene, parent);
    // After attaching, because a world pose depends on the parent, and before the hooks, so that
    // OnCreate already sees the final placement.
    if (place)
        place(*raw);
    RunCreationHooks(*raw);
    return raw;
}

void World::Adopt(std::vector<std::unique_ptr<SceneObject>> roots, Scene* scene, SceneObject* parent) {
    std::vector<Ref<SceneObject>> adopted;
    adopted.reserve(roots.size());
    for (auto& root : roots) {
        adopted.emplace_back(root.get());
        Attach(std::move(root), scene, parent);
    }
    // Hooks only once every root exists: references between roots are whole by then.
    std::vector<Ref<Component>> components;
    for (auto& r : adopted)
        if (SceneObject* o = r.Get())
            CollectComponents(*o, components);
    RunCreationHooks(components);
}

// Takes a snapshot as Refs: hooks run from it may add or destroy components without disturbing the
// walk. Components added meanwhile get their hooks through OnComponentAttached.
void World::CollectComponents(SceneObject& root, std::vector<Ref<Component>>& out) {
    root.ForEachInHierarchy([&out](SceneObject& o) {
        for (auto& c : o.m_Components)
            out.emplace_back(c.get());
    });
}

void World::RunCreationHooks(SceneObject& root) {
    std::vector<Ref<Component>> components;
    CollectComponents(root, components);
    RunCreationHooks(components);
}

void World::RunCreationHooks(const std::vector<Ref<Component>>& components) {
    // Creation for every component first (pre-order), then enabling for the active ones, so that
    // an OnEnable may rely on every OnCreate of the tree having run.
    for (const auto& ref : components) {
        Component* c = ref.Get();
        if (c == nullptr || c->m_Created)
            continue;
        c->m_Created = true;
        ComponentHooks::Create(*c);
    }
    for (const auto& ref : components) {
        Component* c = ref.Get();
        // The state is checked again here because an earlier hook may have made the component
        // live, destroyed it, or switched it or its object off.
        if (c != nullptr && !c->m_Live && !c->m_Destroyed && c->IsActiveAndEnabled())
            MakeLive(*c);
    }
}

// ---------------------------------------------------------------------------------------------
// Lifecycle bookkeeping

void World::OnComponentAttached(Component& c) {
    c.m_Created = true;
    ComponentHooks::Create(c);
    if (!c.m_Live && !c.m_Destroyed && c.IsActiveAndEnabled())
        MakeLive(c);
}

void World::OnActiveChanged(SceneObject& object, bool nowActive) {
    // Goes by index and rereads the size, since the hooks called below may add components to this
    // object.
    for (std::size_t i = 0; i < object.m_Components.size(); ++i) {
        Component& c = *object.m_Components[i];
        if (nowActive) {
            // A component whose creation hook has not run yet is left out; RunCreationHooks
            // enables it after creation.
            if (c.m_Created && c.m_Enabled && !c.m_Live && !c.m_Destroyed)
                MakeLive(c);
        } else {
            Deactivate(c);  // routines end when their object is deactivated
        }
    }
}

void World::OnEnabledChanged(Component& c) {
    if (c.IsActiveAndEnabled()) {
        if (!c.m_Live && !c.m_Destroyed)
            MakeLive(c);
    } else if (c.m_Live) {
        // Disabling only the component leaves its coroutines running; they are stopped when its
        // object is deactivated or it is destroyed.
        MakeDead(c);
    }
}

// All bookkeeping comes before the hook, so an OnEnable that disables its own component finds a
// valid slot to give up. A component switched off and on before its start is queued twice, and the
// started flag lets only one entry through.
void World::MakeLive(Component& c) {
    c.m_Live = true;
    c.m_UpdateSlot = m_Updatables.size();
    m_Updatables.push_back(&c);
    if (!c.m_Started)
        m_StartQueue.emplace_back(&c);
    ComponentHooks::Enable(c);
}

void World::MakeDead(Component& c) {
    c.m_Live = false;
    if (c.m_UpdateSlot != kNoSlot) {
        // Leaves a hole instead of erasing: slots of other components stay right, and a per-frame
        // loop that is under way neither skips nor repeats one.
        m_Updatables[c.m_UpdateSlot] = nullptr;
        c.m_UpdateSlot = kNoSlot;
        ++m_UpdatableHoles;
    }
    ComponentHooks::Disable(c);
}

void World::Deactivate(Component& c) {
    if (c.m_Live)
        MakeDead(c);
    m_Coroutines.StopAll(&c);
}

void World::RunDestroyHook(Component& c) {
    if (c.m_Destroyed)
        return;
    // Set before the hook, so the hook runs at most once even if it leads back here. A component
    // that was never created gets no destroy hook.
    c.m_Destroyed = true;
    if (c.m_Created)
        ComponentHooks::Destroy(c);
}

void World::ForgetLive(Component& c) {
    // No hook: used where the component is going away whatever its hooks did last.
    if (c.m_Live) {
        c.m_Live = false;
        if (c.m_UpdateSlot != kNoSlot) {
            m_Updatables[c.m_UpdateSlot] = nullptr;
            c.m_UpdateSlot = kNoSlot;
            ++m_UpdatableHoles;
        }
    }
    m_Coroutines.StopAll(&c);
}

// Holes are not components: 5 entries with 2 holes count as 3.
std::size_t World::UpdatableCount() const {
    return m_Updatables.size() - m_UpdatableHoles;
}

// Moves entries down in place and keeps their order: [A, hole, B] becomes [A, B], and B's slot
// changes from 2 to 1. It must not run inside a per-frame loop, whose indices would then point at
// other components.
void World::CompactUpdateList() {
    if (m_UpdatableHoles == 0)
        return;
    std::size_t out = 0;
    for (Component* c : m_Updatables) {
        if (c == nullptr)
            continue;
        c->m_UpdateSlot = out;
        m_Updatables[out++] = c;
    }
    m_Updatables.resize(out);
    m_UpdatableHoles = 0;
}

// ---------------------------------------------------------------------------------------------
// Frame phases

void World::RunStartPhase() {
    // Components enabled from here on start in the next frame's phase.
    std::vector<Ref<Component>> queue;
    queue.swap(m_StartQueue);
    for (auto& ref : queue) {
        Component* c = ref.Get();
        // A component disabled before its start is dropped here; MakeLive queues it again when it
        // is next enabled.
        if (c == nullptr || !c->m_Live || c->m_Started || c->m_Destroyed)
            continue;
        c->m_Started = true;
        ComponentHooks::Start(*c);
    }
}

void World::RunUpdatePhase() {
    RunPerFrameHook(&ComponentHooks::Update);
}

void World::RunCoroutinePhase() {
    m_Coroutines.ResumeAll();
}

void World::RunLateUpdatePhase() {
    RunPerFrameHook(&ComponentHooks::LateUpdate);
}

// Calls the hook on started components in list order. The count is fixed on entry, and each entry
// is read afresh, so a component disabled by an earlier hook shows up as a hole and is skipped.
void World::RunPerFrameHook(void (*hook)(Component&)) {
    // Indexing (not iterators): hooks may enable components, which appends to the list; those
    // have not started and wait for the next frame.
    const std::size_t count = m_Updatables.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = m_Updatables[i];
        if (c != nullptr && c->m_Started)
            hook(*c);
    }
}

void World::ProcessDestroyQueues() {
    // OnDestroy may destroy more; keep going until nothing is pending.
    while (!m_DestroyQueue.empty() || !m_ComponentDestroyQueue.empty()) {
        // The queue is swapped out first, because hooks add to the member queue while this batch
        // is worked through. Components go before objects, and an object already gone with its
        // parent gives a null Ref.
        std::vector<Ref<Component>> components;
        components.swap(m_ComponentDestroyQueue);
        for (auto& ref : components)
            if (Component* c = ref.Get())
                DestroyComponentNow(*c);
        std::vector<Ref<SceneObject>> objects;
        objects.swap(m_DestroyQueue);
        for (auto& ref : objects)
            if (SceneObject* o = ref.Get())
                DestroyNow(*o);
    }
}

void World::RunEndOfFramePhase() {
    ProcessDestroyQueues();
    if (m_PendingLoad) {
        // The request is copied and cleared before loading, so a load requested by a hook of the
        // new scene is kept for the next end of frame and not wiped out.
        const auto request = *m_PendingLoad;
        m_PendingLoad.reset();
        int index = -1;
        if (const int* i = std::get_if<int>(&request)) {
            index = *i;
        } else {
            const std::string& name = std::get<std::string>(request);
            for (std::size_t k = 0; k < m_SceneNames.size(); ++k)
                if (m_SceneNames[k] == name)
                    index = static_cast<int>(k);
            if (index < 0)
                Log::Error(fmt::format("no scene named '{}' in the scene list", name));
        }
        if (index >= 0)
            LoadSceneNow(index);
        // Carries out what the hooks of the old and the new scene asked to destroy, so those
        // objects do not reach the next frame.
        ProcessDestroyQueues();
    }
    // Comes last, once no loop over the update list is running and all removals of this frame have
    // left their holes.
    CompactUpdateList();
}

// Works in passes over the whole tree: disable, destroy hooks, drop leftover bookkeeping, and only
// then free. Component lists are walked by index in the first two because hooks may add to them.
void World::DestroyNow(SceneObject& object) {
    // Every component below is disabled before any is destroyed, as when a whole tree goes away.
    object.ForEachInHierarchy([this](SceneObject& o) {
        for (std::size_t i = 0; i < o.m_Components.size(); ++i)
            Deactivate(*o.m_Components[i]);
    });
    object.ForEachInHierarchy([](SceneObject& o) {
        for (std::size_t i = 0; i < o.m_Components.size(); ++i)
            RunDestroyHook(*o.m_Components[i]);
    });
    // A hook may have started routines or enabled components again; the object is going anyway.
    object.ForEachInHierarchy([this](SceneObject& o) {
        for (auto& c : o.m_Components)
            ForgetLive(*c);
    });

    // Children and components go with it.
    std::unique_ptr<SceneObject> doomed = object.TakeFromOwner();
}

void World::DestroyComponentNow(Component& c) {
    Deactivate(c);
    RunDestroyHook(c);
    ForgetLive(c);
    SceneObject& owner = *c.m_Owner;
    // The position is looked up after the hooks have run, since they may have changed the list.
    for (std::size_t i = 0; i < owner.m_Components.size(); ++i) {
        if (owner.m_Components[i].get() == &c) {
            // Held until the return, so the component's destructor runs after both lists are
            // shortened. Components and factories are matched by index and must lose the same one.
            std::unique_ptr<Component> doomed = std::move(owner.m_Components[i]);
            owner.m_Components.erase(owner.m_Components.begin() + static_cast<std::ptrdiff_t>(i));
            owner.m_Factories.erase(owner.m_Factories.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// Safe to call more than once: the flag makes the destructor's call do nothing after an explicit
// one. Scenes are unloaded first, while coroutines and assets still exist for the hooks; the lists
// are cleared only when the objects are gone.
void World::Shutdown() {
    if (m_ShuttingDown)
        return;
    m_ShuttingDown = true;
    ProcessDestroyQueues();
    if (m_ActiveScene)
        UnloadScene(*m_ActiveScene);
    if (m_PersistentScene)
        UnloadScene(*m_PersistentScene);
    ProcessDestroyQueues();
    // Hooks may have requested a scene during the shutdown; it is dropped.
    m_PendingLoad.reset();
    m_Coroutines.Clear();
    m_StartQueue.clear();
    m_Updatables.clear();
    m_UpdatableHoles = 0;
    m_Assets.Clear();
}

// ---------------------------------------------------------------------------------------------
// Free functions

namespace {
// Returns null and logs under the caller's name when no world exists, so the free functions below
// turn into no-ops or return an empty result.
World* RequireWorld(std::string_view what) {
    World* world = World::Current();
    if (world == nullptr)
        Log::Error(fmt::format("{}: no world is running", what));
    return world;
}
}  // namespace

SceneObject* Instantiate(const SceneObject& original, SceneObject* parent, bool inWorldSpace) {
    World* world = RequireWorld("Instantiate");
    return world != nullptr ? world->InstantiateCopy(original, parent, inWorldSpace) : nullptr;
}

SceneObject* Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                         SceneObject* parent) {
    World* world = RequireWorld("Instantiate");
    return world != nullptr ? world->InstantiateCopy(original, parent, position, rotation) : nullptr;
}

SceneObject* Instantiate(const Template& source, SceneObject* parent) {
    World* world = RequireWorld("Instantiate");
    // A template's root keeps its own local placement under the new parent, hence no world pose is
    // asked for.
    return world != nullptr ? world->InstantiateCopy(source.Root(), parent, false) : nullptr;
}

SceneObject* Instantiate(const Template& source, const Vec3& position, const Quat& rotation,
                         SceneObject* parent) {
    World* world = RequireWorld("Instantiate");
    return world != nullptr ? world->InstantiateCopy(source.Root(), parent, position, rotation) : nullptr;
}

void LoadScene(int buildIndex) {
    if (World* world = RequireWorld("LoadScene"))
        world->RequestSceneLoad(buildIndex);
}

void LoadScene(std::string_view name) {
    if (World* world = RequireWorld("LoadScene"))
        world->RequestSceneLoad(name);
}

namespace Resources {
std::optional<std::string> LoadText(std::string_view resourcePath, std::string* error) {
    World* world = World::Current();
    if (world == nullptr) {
        // The missing world is reported through `error` and not logged, the same way the caller
        // learns of a failed load.
        if (error != nullptr)
            *error = fmt::format("resource '{}': no world is running", resourcePath);
        return std::nullopt;
    }
    return world->Resources().LoadText(resourcePath, error);
}

TextRequest RequestTextAsync(std::string_view resourcePath) {
    World* world = RequireWorld("RequestTextAsync");
    return world != nullptr ? world->Resources().RequestTextAsync(resourcePath) : TextRequest();
}
}  // namespace Resources

void Destroy(SceneObject& object) {
    if (World* world = RequireWorld("Destroy"))
        world->Destroy(object);
}

void Destroy(Component& component) {
    if (World* world = RequireWorld("Destroy"))
        world->Destroy(component);
}

void DontDestroyOnLoad(SceneObject& object) {
    if (World* world = RequireWorld("DontDestroyOnLoad"))
        world->DontDestroyOnLoad(object);
}

}  // namespace engine

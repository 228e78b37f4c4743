#include "engine/core/ObjectTree.h"

#include "engine/core/Layers.h"
#include "engine/core/Template.h"
#include "engine/core/TypeRegistry.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <typeindex>

namespace engine {

using json = nlohmann::json;

namespace {

constexpr std::array<std::string_view, 9> kObjectKeys = {
    "name", "active", "layer", "position", "rotation", "scale", "template", "components", "children"};

// Takes a name or a number. Fail and ReadInteger both throw, so a number that gets through lies
// between 0 and Layers::Count - 1 and fits an int.
int ReadLayer(const json& j, ReadContext& ctx) {
    if (j.is_string()) {
        const int layer = Layers::NameToLayer(j.get<std::string>());
        if (layer < 0)
            ctx.Fail(fmt::format("unknown layer '{}'", j.get<std::string>()));
        return layer;
    }
    long long v = 0;
    detail::ReadInteger(v, 0, Layers::Count - 1, j, ctx);
    return static_cast<int>(v);
}

// Leaves `out` untouched when the key is absent, so callers load it with the current value first.
// That is how a key left out of an entry keeps the template's value.
template <class T>
void ReadValue(const json& entry, std::string_view key, T& out, ReadContext& ctx) {
    auto it = entry.find(key);
    if (it == entry.end())
        return;
    ctx.PushField(key);
    FieldTraits<T>::Read(&out, *it, ctx);
    ctx.PopField();
}

}  // namespace

std::unique_ptr<SceneObject> ObjectTree::ReadObject(const json& entry, SceneObject* parent,
                                                    ReadContext& ctx) {
    const std::string parentPath = parent != nullptr ? parent->Path() + "/" : "";
    ctx.SetObjectPath(parentPath + "?");
    if (!entry.is_object())
        ctx.Fail("an object entry must be a JSON object");

    std::string name = "SceneObject";
    if (auto it = entry.find("name"); it != entry.end()) {
        if (!it->is_string()) {
            ctx.PushField("name");
            ctx.Fail("expected a string");
        }
        name = it->get<std::string>();
    }
    if (name.empty() || name.find('/') != std::string::npos) {
        ctx.PushField("name");
        ctx.Fail(fmt::format("'{}' is not a usable object name (empty or with '/')", name));
    }
    ctx.SetObjectPath(parentPath + name);

    for (const auto& [key, value] : entry.items()) {
        if (std::find(kObjectKeys.begin(), kObjectKeys.end(), key) == kObjectKeys.end()) {
            ctx.PushField(key);
            ctx.Fail(
                "unknown key of an object entry (expected one of name, active, layer, position, rotation, "
                "scale, template, components, children)");
        }
    }

    std::unique_ptr<SceneObject> object;
    if (auto it = entry.find("template"); it != entry.end()) {
        // Start from a copy of another template; this entry's keys then override and add.
        ctx.PushField("template");
        std::shared_ptr<Template> nested;
        FieldTraits<std::shared_ptr<Template>>::Read(&nested, *it, ctx);
        if (!nested)
            ctx.Fail("expected a template path");
        CopyContext copy;
        std::string error;
        object = ObjectTree::Clone(nested->Root(), copy, &error);
        if (!object)
            ctx.Fail(error);
        ctx.PopField();
        object->SetName(name);
        if (!entry.contains("name"))
            object->SetName(nested->Root().Name());
        ctx.SetObjectPath(parentPath + object->Name());
    } else {
        object = std::make_unique<SceneObject>(name);
    }

    bool active = object->ActiveSelf();
    ReadValue(entry, "active", active, ctx);
    object->SetActive(active);
    if (auto it = entry.find("layer"); it != entry.end()) {
        ctx.PushField("layer");
        object->SetLayer(ReadLayer(*it, ctx));
        ctx.PopField();
    }
    Transform& t = object->GetTransform();
    Vec3 position = t.LocalPosition();
    Quat rotation = t.LocalRotation();
    Vec3 scale = t.LocalScale();
    ReadValue(entry, "position", position, ctx);
    ReadValue(entry, "rotation", rotation, ctx);
    ReadValue(entry, "scale", scale, ctx);
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
    t.SetLocalScale(scale);

    // The tree is linked before its components are read, so object paths in messages are whole.
    SceneObject* raw = object.get();
    if (parent != nullptr) {
        raw->m_Parent = parent;
        raw->m_Transform.Moved();
        parent->m_Children.push_back(std::move(object));
        raw->RefreshActiveInHierarchy();
    }

    if (auto it = entry.find("components"); it != entry.end()) {
        if (!it->is_array()) {
            ctx.PushField("components");
            ctx.Fail("expected an array of components");
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& c = (*it)[i];
            ctx.SetObjectPath(raw->Path());
            ctx.PushField(fmt::format("components[{}]", i));
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                ctx.Fail("a component entry needs a \"type\" string");
            const std::string type = c["type"].get<std::string>();
            const TypeRegistry::Entry* registered = TypeRegistry::Instance().Find(type);
            if (registered == nullptr)
                ctx.Fail(fmt::format("unknown component type '{}'", type));
            ctx.PopField();
            ctx.PushField(type);
            std::unique_ptr<Component> component = registered->create();
            static constexpr std::array<std::string_view, 2> kSkip = {"type", "enabled"};
            ReadFields(&ObjectTree::VisitComponent, component.get(), c, ctx, kSkip);
            // A component may start disabled (a collider that code turns on later).
            if (auto enabled = c.find("enabled"); enabled != c.end()) {
                if (!enabled->is_boolean()) {
                    ctx.PushField("enabled");
                    ctx.Fail("expected true or false");
                }
                component->SetEnabled(enabled->get<bool>());
            }
            ctx.PopField();
            raw->AttachComponent(std::move(component), registered->create);
        }
    }

    if (auto it = entry.find("children"); it != entry.end()) {
        if (!it->is_array()) {
            ctx.SetObjectPath(raw->Path());
            ctx.PushField("children");
            ctx.Fail("expected an array of objects");
        }
        for (const json& child : *it)
            ReadObject(child, raw, ctx);
    }
    return parent != nullptr ? nullptr : std::move(object);
}

// Runs once all roots are built, so a reference may name an object that appears later in the file.
// For "Level/Door/Handle" the root named "Level" is searched for "Door/Handle"; a path without a
// slash means the root itself.
void ObjectTree::ResolveReferences(const std::vector<std::unique_ptr<SceneObject>>& roots, ReadContext& ctx) {
    for (auto& ref : ctx.References()) {
        const auto slash = ref.path.find('/');
        const std::string_view rootName = std::string_view(ref.path).substr(0, slash);
        SceneObject* found = nullptr;
        for (const auto& root : roots) {
            if (root->Name() == rootName) {
                found =
                    slash == std::string::npos ? root.get() : root->FindByPath(ref.path.substr(slash + 1));
                // The first root with the name decides. A later root of the same name is not
                // searched, even if the path is missing in this one.
                break;
            }
        }
        // Built from the location stored with the reference, because ctx has moved on and Fail
        // would name the wrong field.
        if (found == nullptr)
            throw LoadError(
                fmt::format("{}: {}: reference '{}' names no object", ctx.File(), ref.location, ref.path));
        Object* target = ref.pick(*found);
        if (target == nullptr)
            throw LoadError(fmt::format("{}: {}: object '{}' has no component of the referenced type",
                                        ctx.File(), ref.location, ref.path));
        ref.assign(target);
    }
    ctx.References().clear();
}

// The pointer must have been a Component* when it became void*. One taken from a derived class
// could have another address, and this cast would not correct it.
void ObjectTree::VisitComponent(void* component, FieldVisitor& v) {
    static_cast<Component*>(component)->VisitFields(v);
}

std::vector<std::unique_ptr<SceneObject>> ObjectTree::ReadRoots(const json& objects, ReadContext& ctx) {
    if (!objects.is_array())
        ctx.Fail("expected an array of objects");
    std::vector<std::unique_ptr<SceneObject>> roots;
    roots.reserve(objects.size());
    for (const json& entry : objects)
        roots.push_back(ReadObject(entry, nullptr, ctx));
    ResolveReferences(roots, ctx);
    return roots;
}

// Uses a list of one root to share ResolveReferences, so reference paths start with this root's
// own name.
std::unique_ptr<SceneObject> ObjectTree::ReadRoot(const json& object, ReadContext& ctx) {
    std::vector<std::unique_ptr<SceneObject>> roots;
    roots.push_back(ReadObject(object, nullptr, ctx));
    ResolveReferences(roots, ctx);
    return std::move(roots.front());
}

std::unique_ptr<SceneObject> ObjectTree::CloneObjects(const SceneObject& original, CopyContext& ctx,
                                                      std::vector<ClonePair>& pairs, std::string* error) {
    auto copy = std::make_unique<SceneObject>(original.Name());
    copy->SetLayer(original.Layer());
    copy->SetActive(original.ActiveSelf());
    const Transform& from = original.GetTransform();
    Transform& to = copy->GetTransform();
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
    ctx.Map(&original, copy.get());

    for (std::size_t i = 0; i < original.ComponentCount(); ++i) {
        const Component& c = original.GetComponentAt(i);
        SceneObject::ComponentFactory factory = original.m_Factories[i];
        if (factory == nullptr) {
            if (const auto* entry = TypeRegistry::Instance().Find(std::type_index(typeid(c))))
                factory = entry->create;
        }
        if (factory == nullptr) {
            if (error != nullptr)
                *error = fmt::format(
                    "cannot copy '{}': a component of class {} has no default constructor and no "
                    "registration",
                    original.Path(), typeid(c).name());
            return nullptr;
        }
        std::unique_ptr<Component> made = factory();
        made->SetEnabled(c.IsEnabled());
        Component* raw = copy->AttachComponent(std::move(made), factory);
        ctx.Map(&c, raw);
        pairs.push_back({&c, raw});
    }
    for (std::size_t i = 0; i < original.ChildCount(); ++i) {
        auto child = CloneObjects(original.Child(i), ctx, pairs, error);
        if (!child)
            return nullptr;
        child->m_Parent = copy.get();
        child->m_Transform.Moved();
        SceneObject* raw = child.get();
        copy->m_Children.push_back(std::move(child));
        raw->RefreshActiveInHierarchy();
    }
    return copy;
}

std::unique_ptr<SceneObject> ObjectTree::Clone(const SceneObject& original, CopyContext& ctx,
                                               std::string* error) {
    thread_local std::vector<ClonePair> pairs;  // reused: copying allocates nothing for bookkeeping once warm
    const std::size_t begin = pairs.size();     // nested clones (templates within templates) stack up
    auto root = CloneObjects(original, ctx, pairs, error);
    if (root) {
        // Fields last: every reference target inside the tree has its copy by now.
        for (std::size_t i = begin; i < pairs.size(); ++i)
            CopyFields(&ObjectTree::VisitComponent, pairs[i].copy, pairs[i].original, ctx);
    }
    // Runs on failure too, so no entries stay behind for the next call; resize keeps the capacity
    // for reuse.
    pairs.resize(begin);
    return root;
}

}  // namespace engine

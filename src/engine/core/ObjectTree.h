#pragma once
// Building detached object trees: from JSON (scenes and templates) and by copying another tree
// (Instantiate, nested templates). Neither runs hooks; the world does that when it adopts a tree.

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

class ObjectTree {
public:
    /// Reads the objects of a JSON array (a scene's roots) or a single object (a template's root),
    /// resolving references by path among them. Throws LoadError naming the file, object and field.
    static std::vector<std::unique_ptr<SceneObject>> ReadRoots(const nlohmann::json& objects,
                                                               ReadContext& ctx);
    static std::unique_ptr<SceneObject> ReadRoot(const nlohmann::json& object, ReadContext& ctx);

    /// Deep copy: names, layers, activity, local placement, components with their designer fields.
    /// References into the copied tree follow the copy (recorded in `ctx`); others stay.
    /// Returns nullptr with the reason in `error` when a component cannot be copied.
    static std::unique_ptr<SceneObject> Clone(const SceneObject& original, CopyContext& ctx,
                                              std::string* error);

    /// Calls a component's field declaration through a plain function pointer.
    static void VisitComponent(void* component, FieldVisitor& v);

private:
    struct ClonePair {
        const Component* original;
        Component* copy;
    };
    static std::unique_ptr<SceneObject> ReadObject(const nlohmann::json& entry, SceneObject* parent,
                                                   ReadContext& ctx);
    static void ResolveReferences(const std::vector<std::unique_ptr<SceneObject>>& roots, ReadContext& ctx);
    static std::unique_ptr<SceneObject> CloneObjects(const SceneObject& original, CopyContext& ctx,
                                                     std::vector<ClonePair>& pairs, std::string* error);
};

}  // namespace engine

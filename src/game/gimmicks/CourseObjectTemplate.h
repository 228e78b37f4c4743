#pragma once
// Gates and items are laid the same way: a copy of their designer template, which must carry the
// component that drives it at its root. Broken data costs that one object, never the stage.

#include "engine/core/LazyAsset.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"

#include <string>
#include <string_view>

namespace forcerun {

/// What the log calls the kind of object and where its templates are listed.
struct CourseObjectKind {
    std::string_view noun;       ///< "gate"
    std::string_view paramName;  ///< "GimmickParam"
    std::string_view rootName;   ///< "ChoiceGate"
};

/// A copy of `tmpl` at `position` and `rotation` under `parent`, and its root `TRoot`; nullptr
/// (with one error naming the type, the template and what is wrong) when the template is unset
/// or unreadable, or its root lacks `TRoot` (the copy is then removed).
template <class TRoot>
TRoot* InstantiateCourseObject(const engine::LazyAsset<engine::Template>& tmpl, const CourseObjectKind& kind,
                               std::string_view typeName, const engine::Vec3& position,
                               const engine::Quat& rotation, engine::SceneObject& parent) {
    std::string why;
    const std::shared_ptr<engine::Template>& loaded = tmpl.Get(&why);
    if (!loaded) {
        if (tmpl.IsSet())
            engine::Log::Error("{} type {}: its template '{}' cannot be loaded ({}); no {} is made",
                               kind.noun, typeName, tmpl.Path(), why, kind.noun);
        else
            engine::Log::Error("{} type {} has no template in {}; no {} is made", kind.noun, typeName,
                               kind.paramName, kind.noun);
        return nullptr;
    }
    engine::SceneObject* obj = engine::Instantiate(*loaded, position, rotation, &parent);
    if (obj == nullptr)
        return nullptr;
    auto* root = obj->GetComponent<TRoot>();
    if (root == nullptr) {
        engine::Log::Error("{} template '{}' has no {} at its root; the copy is removed", kind.noun,
                           tmpl.Path(), kind.rootName);
        engine::Destroy(*obj);
    }
    return root;
}

}  // namespace forcerun

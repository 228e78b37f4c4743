/*
 * Picks which of the character's models is on show, and lists the animators of all of them. Change
 * validates the force type, its group and the model index before it touches any group, so a
 * refused request alters nothing. After that it makes one pass over the groups, showing the model
 * in the chosen one and hiding the others.
 */
#include "game/player/PlayerModelChanger.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/player/PlayerAnimator.h"
#include "game/player/PlayerModel.h"
#include "game/player/PlayerModelGroup.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(PlayerModelChanger)

void PlayerModelChanger::VisitFields(engine::FieldVisitor& v) {
    engine::Component::VisitFields(v);
    v("m_ModelGroups", m_ModelGroups);
}

void PlayerModelChanger::Change(GameDefine::ForceType forceType, int modelIndex) {
    const auto type = static_cast<int>(forceType);
    if (type < 0 || static_cast<std::size_t>(type) >= m_ModelGroups.size()) {
        engine::Log::Error("無効な番号です。ForceType[{}]", engine::EnumToString(forceType));
        return;
    }
    // The force type's value is the position in the list, so the groups must be stored in
    // ForceType order, with an empty entry holding the place of a missing one.
    const PlayerModelGroup* group = m_ModelGroups[static_cast<std::size_t>(type)].Get();
    if (group == nullptr) {
        engine::Log::Error(
            "PlayerModelChanger '{}' has no model group for ForceType {}; the model shown stays",
            GetSceneObject().Path(), engine::EnumToString(forceType));
        return;
    }
    // Checked before anything is hidden: a level without a model keeps the last good one on show.
    const auto& models = group->Models();
    // PlayerModelGroup::Visible hides every model when the index is out of range, so the index has
    // to be checked here. With three models, 0 to 2 pass and 3 is refused, as is an empty entry.
    if (modelIndex < 0 || static_cast<std::size_t>(modelIndex) >= models.size() ||
        !models[static_cast<std::size_t>(modelIndex)]) {
        engine::Log::Error("無効な番号です。Models[{}] (ForceType {} has {}); the model shown stays",
                           modelIndex, engine::EnumToString(forceType), models.size());
        return;
    }
    for (std::size_t i = 0; i < m_ModelGroups.size(); ++i) {
        PlayerModelGroup* g = m_ModelGroups[i].Get();
        if (g == nullptr)
            continue;
        if (i == static_cast<std::size_t>(type))
            g->Visible(modelIndex);
        else
            g->Invisible();
    }
}

std::vector<PlayerAnimator*> PlayerModelChanger::Animatables() const {
    std::vector<PlayerAnimator*> out;
    for (const auto& group : m_ModelGroups) {
        if (!group)
            continue;
        for (const auto& model : group->Models()) {
            // Models without an animator are skipped, so a position in the result does not by
            // itself tell the group or level.
            if (PlayerAnimator* animator = model ? model->Animatable() : nullptr)
                out.push_back(animator);
        }
    }
    return out;
}

}  // namespace forcerun

#pragma once
// The character's models: one PlayerModelGroup per force type, indexed by ForceType value
// (0 Nomal, 1 Fire, ... 6 Monster). Change shows one model of one group and hides the rest.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/GameDefine.h"

#include <vector>

namespace forcerun {

class PlayerAnimator;
class PlayerModelGroup;

class PlayerModelChanger : public engine::Component {
public:
    const std::vector<engine::Ref<PlayerModelGroup>>& ModelGroups() const { return m_ModelGroups; }

    /// Shows model `modelIndex` of `forceType`'s group and hides every other model of every group.
    /// A force type without a group, or an index without a model, logs an error naming the value
    /// and leaves the shown model as it was: the character never turns invisible.
    void Change(GameDefine::ForceType forceType, int modelIndex);

    /// Every model's animator, group by group in ForceType order, each group by level: the flat
    /// list the character drives.
    std::vector<PlayerAnimator*> Animatables() const;

    void VisitFields(engine::FieldVisitor& v) override;

private:
    std::vector<engine::Ref<PlayerModelGroup>> m_ModelGroups;
};

}  // namespace forcerun

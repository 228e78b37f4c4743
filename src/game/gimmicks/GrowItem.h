#pragma once
// A grow item waiting on the course. It shows the model of the character's current level, and
// when the character runs into it, it grows the character's force experience, plays its collect
// effect and disappears.

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/GameDefine.h"
#include "game/GameInterfaces.h"
#include "game/gimmicks/ObjectBase.h"

#include <vector>

namespace forcerun {

class ForceExperiencePoint;

class GrowItem : public ObjectBase, public IInitializable, public IDisposable {
public:
    /// Shows the level-1 model and follows the Player's level changes.
    void Init() override;
    /// As Init, following `levelSource` instead (tools and tests without a Player); nullptr
    /// follows nothing.
    void Init(ForceExperiencePoint* levelSource);
    /// Stops following, if what it followed still exists.
    void Dispose() override;
    /// Shows entry level − 1 of the models and hides the others; a level past them shows none.
    void ChangeModel(int level);
    void OnChangedPlayerLevel(GameDefine::ForceType forceType, int level);
    /// The pickup.
    void OnHit(engine::Collider& collider) override;

    GameDefine::ForceType ForceType() const { return m_ForceType; }
    void SetForceType(GameDefine::ForceType forceType) { m_ForceType = forceType; }
    int EarnExp() const { return m_EarnExp; }
    void SetEarnExp(int earnExp) { m_EarnExp = earnExp; }
    const std::vector<engine::Ref<engine::SceneObject>>& ItemModels() const { return m_ItemModels; }

    void VisitFields(engine::FieldVisitor& v) override {
        ObjectBase::VisitFields(v);
        v("m_ForceType", m_ForceType);
        v("m_EarnExp", m_EarnExp);
        v("m_ItemModels", m_ItemModels);
    }

protected:
    void OnDestroy() override { Dispose(); }

private:
    GameDefine::ForceType m_ForceType = GameDefine::ForceType::Nomal;
    int m_EarnExp = 0;
    std::vector<engine::Ref<engine::SceneObject>> m_ItemModels;
    // What Init subscribed to; empty once it is gone, so Dispose never reaches a dead object.
    engine::Ref<ForceExperiencePoint> m_LevelSource;
};

}  // namespace forcerun

/*
 * Runs one pickup from its setup to its collection. Init shows the first model and subscribes to a
 * level source, whose level changes then switch the model until Dispose unsubscribes. A hit by an
 * object with an IItemGetter reports the item, grows the object if it can grow, plays an effect
 * and switches the item off.
 */
#include "game/gimmicks/GrowItem.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/player/Player.h"
#include "services/EffectManager.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(GrowItem)

namespace {

EffectParam::EffectType CollectEffect(GameDefine::ForceType forceType) {
    using F = GameDefine::ForceType;
    using E = EffectParam::EffectType;
    // Values outside the listed forces take the default, so every input yields an effect.
    switch (forceType) {
        case F::Fire:
        case F::Poison:
        case F::Monster:
            return E::MonsterItemCollect;
        case F::Dark:
        case F::Fairy:
        case F::Robot:
        case F::Nomal:
        default:
            return E::RobotItemCollect;
    }
}

}  // namespace

void GrowItem::Init() {
    // Without a Player this stays null, and the overload below then only shows the first model.
    ForceExperiencePoint* exp = nullptr;
    if (Player* player = Player::Instance())
        exp = player->Exp();
    Init(exp);
}

void GrowItem::Init(ForceExperiencePoint* levelSource) {
    ChangeModel(1);
    Dispose();  // a second Init must not subscribe twice
    if (levelSource == nullptr)
        return;
    levelSource->OnChangedLevelAction.Add(this, &GrowItem::OnChangedPlayerLevel);
    m_LevelSource.Reset(levelSource);
}

void GrowItem::Dispose() {
    if (ForceExperiencePoint* source = m_LevelSource.Get())
        source->OnChangedLevelAction.Remove(this, &GrowItem::OnChangedPlayerLevel);
    // Emptied so that a repeated Dispose, such as the one from OnDestroy after the manager's, does
    // nothing.
    m_LevelSource.Reset(nullptr);
}

void GrowItem::ChangeModel(int level) {
    // Entry i belongs to level i + 1: with three models, level 2 shows entry 1, while level 0 or 4
    // hides all three.
    for (std::size_t i = 0; i < m_ItemModels.size(); ++i)
        if (engine::SceneObject* model = m_ItemModels[i].Get())
            model->SetActive(level == static_cast<int>(i) + 1);
}

void GrowItem::OnChangedPlayerLevel(GameDefine::ForceType, int level) {
    ChangeModel(level);
}

void GrowItem::OnHit(engine::Collider& collider) {
    engine::SceneObject& other = collider.GetSceneObject();
    auto* getter = other.GetComponent<IItemGetter>();
    if (getter == nullptr)
        return;
    getter->OnGetItem(m_ForceType);
    if (auto* growable = other.GetComponent<IGrowable>())
        growable->Grow(m_ForceType, m_EarnExp);  // this item's own level listener runs in here
    if (EffectManager* effects = EffectManager::Instance()) {
        // The offset follows the item's own up axis, so on a tilted item the effect tilts with it.
        const engine::Transform& t = GetTransform();
        effects->PlayEffect(CollectEffect(m_ForceType), t.Position() + t.Up() * 2.0f,
                            &effects->GetSceneObject(), 0.0f);
    }
    // Switched off, not destroyed: the level subscription lasts until Dispose.
    GetSceneObject().SetActive(false);
}

}  // namespace forcerun

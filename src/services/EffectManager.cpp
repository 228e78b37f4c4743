#include "services/EffectManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

#include <algorithm>
#include <string>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(EffectManager)

Effect* EffectManager::PlayEffect(EffectType type, const engine::Vec3& pos, engine::SceneObject* parent,
                                  float lifeTime) {
    Effect* effect = SearchUnusedEffect(SafeGetPool(type));
    if (effect != nullptr) {
        // One made ahead and never played goes where a new one would: its template's pose
        // under the parent. A played one keeps the rotation it had.
        effect->GetTransform().SetParent(parent != nullptr ? &parent->GetTransform() : nullptr,
                                         effect->HasPlayed());
    } else {
        effect = MakeEffect(type, parent);
        if (effect == nullptr)
            return nullptr;
    }
    effect->Init(type, this, pos, lifeTime);
    return effect;
}

Effect* EffectManager::MakeEffect(EffectType type, engine::SceneObject* parent) {
    const std::shared_ptr<engine::Template> source = SearchEffect(type);
    if (!source)
        return nullptr;
    engine::SceneObject* object = engine::Instantiate(*source, parent);
    if (object == nullptr)
        return nullptr;
    // A template may carry its own Effect (to be placed in a scene by hand); one is enough.
    Effect* effect = object->GetComponent<Effect>();
    if (effect == nullptr)
        effect = object->AddComponent<Effect>();
    // Looked up again: making the object may have run code that touched the pools.
    SafeGetPool(type).emplace_back(effect);
    return effect;
}

void EffectManager::OnStart() {
    PrepareEffects();
}

void EffectManager::PrepareEffects() {
    if (!m_EffectParam)
        return;
    for (const EffectParam::EffectData& data : m_EffectParam->Effects()) {
        const EffectType type = data.GetEffectType();
        // Requests use a type's first entry only; a later one of the same type is never made.
        if (m_EffectParam->Find(type) != &data)
            continue;
        if (!SafeGetPool(type).empty())
            continue;
        if (Effect* effect = MakeEffect(type, &GetSceneObject()))
            effect->Dead();
    }
}

EffectManager::Pool& EffectManager::SafeGetPool(EffectType type) {
    return m_PoolEffect[type];
}

Effect* EffectManager::SearchUnusedEffect(const Pool& pool) {
    for (const engine::Ref<Effect>& ref : pool) {
        Effect* effect = ref.Get();
        if (effect != nullptr && effect->IsUnused())
            return effect;
    }
    return nullptr;
}

void EffectManager::RemoveEffectFromPool(EffectType type, const Effect* effect) {
    auto it = m_PoolEffect.find(type);
    if (it == m_PoolEffect.end())
        return;
    Pool& pool = it->second;
    // A destroyed effect's Ref already reads empty: drop those too, not only this one.
    std::erase_if(pool, [effect](const engine::Ref<Effect>& ref) {
        const Effect* held = ref.Get();
        return held == nullptr || held == effect;
    });
}

std::shared_ptr<engine::Template> EffectManager::SearchEffect(EffectType type) const {
    const EffectParam::EffectData* data = m_EffectParam ? m_EffectParam->Find(type) : nullptr;
    if (data == nullptr) {
        engine::Log::Error("エフェクト[{}]が登録されていません。", engine::EnumToString(type));
        return nullptr;
    }
    // An entry without a usable template would have nothing to instantiate: say which one.
    if (!data->Template().IsSet()) {
        engine::Log::Error("エフェクト[{}]のテンプレートが設定されていません。", engine::EnumToString(type));
        return nullptr;
    }
    std::string error;
    std::shared_ptr<engine::Template> source = data->Template().Get(&error);
    if (!source) {
        // Asked again at every play while the file stays broken: said once, with a count later.
        engine::Log::Repeating(engine::LogLevel::Error,
                               fmt::format("エフェクト[{}]のテンプレート[{}]を読み込めません: {}",
                                           engine::EnumToString(type), data->Template().Path(), error));
    }
    return source;
}

void EffectManager::Clear() {
    for (auto& [type, pool] : m_PoolEffect) {
        for (const engine::Ref<Effect>& ref : pool)
            if (Effect* effect = ref.Get())
                engine::Destroy(effect->GetSceneObject());
        pool.clear();
    }
    m_PoolEffect.clear();
}

}  // namespace forcerun

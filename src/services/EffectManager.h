#pragma once
// Plays particle effects by type. When the manager starts, it reads every entry's template and
// makes one effect of each type, waiting inactive in its pool, so that play never stops to build
// one; a request finding no free effect makes another from the type's template. Every effect
// made stays in its type's pool, and one that has finished (its object deactivated) is handed
// out again by the next request of its type.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "foundation/SingletonComponent.h"
#include "services/Effect.h"
#include "services/EffectParam.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
class SceneObject;
}

namespace forcerun {

class EffectManager : public SingletonComponent<EffectManager> {
public:
    using EffectType = EffectParam::EffectType;
    using Pool = std::vector<engine::Ref<Effect>>;

    /// Plays an effect of `type` at the world position `pos`, as a child of `parent` (a root of
    /// the active scene when nullptr). A reused effect keeps the rotation it had. nullptr (with
    /// an error naming the type) when the type has no usable template.
    Effect* PlayEffect(EffectType type, const engine::Vec3& pos, engine::SceneObject* parent = nullptr,
                       float lifeTime = 0.0f);

    /// The pool of `type`, made and registered when missing.
    Pool& SafeGetPool(EffectType type);
    /// The first effect of `pool` that is free, or nullptr.
    static Effect* SearchUnusedEffect(const Pool& pool);
    /// Takes `effect` out of the pool of `type`, if there is one.
    void RemoveEffectFromPool(EffectType type, const Effect* effect);
    /// The template of the first entry of `type`; nullptr, with the error logged, when there is
    /// no entry, the entry names no template, or its template cannot be loaded.
    std::shared_ptr<engine::Template> SearchEffect(EffectType type) const;
    /// Destroys every pooled effect that still exists and forgets all pools.
    void Clear();
    /// Makes one inactive effect, under this manager's object, for every type of the parameter
    /// asset whose pool is still empty; an entry without a usable template logs its error once.
    /// Run when the manager starts.
    void PrepareEffects();

    const std::shared_ptr<EffectParam>& GetEffectParam() const { return m_EffectParam; }
    void SetEffectParam(std::shared_ptr<EffectParam> param) { m_EffectParam = std::move(param); }
    /// The pools by type (read-only, for tools and tests).
    const std::unordered_map<EffectType, Pool>& PoolEffect() const { return m_PoolEffect; }

    void VisitFields(engine::FieldVisitor& v) override {
        SingletonComponent<EffectManager>::VisitFields(v);
        v("m_EffectParam", m_EffectParam);
    }

protected:
    void OnStart() override;

private:
    /// A new effect of `type` under `parent`, added to its pool; nullptr when it cannot be made.
    Effect* MakeEffect(EffectType type, engine::SceneObject* parent);

    std::shared_ptr<EffectParam> m_EffectParam;
    std::unordered_map<EffectType, Pool> m_PoolEffect;
};

}  // namespace forcerun

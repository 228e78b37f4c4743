/*
 * Holds an ordered list that pairs effect types with lazily loaded templates, and looks entries up
 * by type. VisitFields exposes the list and, through each entry, its type and template.
 * EffectManager walks the whole list to fill its pools, and uses Find for single requests, so both
 * see the same first entry of a type.
 */
#pragma once
// Designer data of the effects: which object template each effect type is made from
// (assets/params/EffectParam.json).

#include "engine/core/LazyAsset.h"
#include "engine/core/ParamAsset.h"
#include "engine/core/Reflection.h"
#include "engine/core/Template.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace forcerun {

class EffectParam : public engine::ParamAsset {
public:
    // A new type also needs a row in the EnumNames table at the end, and that table's size of 9
    // raised to match.
    enum class EffectType : std::int32_t {
        None = 0,
        Result = 1,
        GimmickSuccess = 2,
        RobotPowerUp = 3,
        MonsterPowerUp = 4,
        RobotItemCollect = 5,
        MonsterItemCollect = 6,
        AttackSmash = 7,
        AttackShot = 8,
    };

    struct EffectData {
        EffectData() = default;
        EffectData(EffectType effectType, std::shared_ptr<engine::Template> tmpl)
            : m_EffectType(effectType), m_Template(std::move(tmpl)) {}

        EffectType GetEffectType() const { return m_EffectType; }
        /// The template, read on first use (see LazyAsset).
        const engine::LazyAsset<engine::Template>& Template() const { return m_Template; }

        void VisitFields(engine::FieldVisitor& v) {
            v("m_EffectType", m_EffectType);
            v("m_Template", m_Template);
        }

        EffectType m_EffectType = EffectType::None;
        engine::LazyAsset<engine::Template> m_Template;
    };

    const std::vector<EffectData>& Effects() const { return m_Effects; }
    void SetEffects(std::vector<EffectData> effects) { m_Effects = std::move(effects); }

    /// The first entry of `type`, or nullptr.
    const EffectData* Find(EffectType type) const {
        // List order decides between duplicates: with Result, AttackShot, Result, a search for
        // Result returns the entry at index 0. The pointer refers into m_Effects, so it must not
        // be kept across SetEffects, which replaces the vector.
        for (const EffectData& data : m_Effects)
            if (data.m_EffectType == type)
                return &data;
        return nullptr;
    }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::ParamAsset::VisitFields(v);
        v("m_Effects", m_Effects);
    }

private:
    std::vector<EffectData> m_Effects;
};

}  // namespace forcerun

// Stands outside forcerun because a specialisation of an engine template cannot be declared inside
// an unrelated namespace.
template <>
struct engine::EnumNames<forcerun::EffectParam::EffectType> {
    using E = forcerun::EffectParam::EffectType;
    static constexpr std::array<EnumEntry<E>, 9> Entries{{
        {E::None, "None"},
        {E::Result, "Result"},
        {E::GimmickSuccess, "GimmickSuccess"},
        {E::RobotPowerUp, "RobotPowerUp"},
        {E::MonsterPowerUp, "MonsterPowerUp"},
        {E::RobotItemCollect, "RobotItemCollect"},
        {E::MonsterItemCollect, "MonsterItemCollect"},
        {E::AttackSmash, "AttackSmash"},
        {E::AttackShot, "AttackShot"},
    }};
};

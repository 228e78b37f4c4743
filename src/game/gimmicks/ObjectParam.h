#pragma once
// Designer data of the grow items (assets/params/ObjectParam.json): one entry per item type.

#include "engine/core/LazyAsset.h"
#include "engine/core/ParamAsset.h"
#include "engine/core/Reflection.h"
#include "engine/core/Template.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace forcerun {

class ObjectParam : public engine::ParamAsset {
public:
    /// The time table's object id. The force an item grants is its template's GrowItem::m_ForceType.
    enum class ObjectType : std::int32_t {
        None = 0,
        RobotGrowItem = 1,
        MonsterGrowItem = 2,
        FireGrowItem = 3,
        DarkGrowItem = 4,
        FairyGrowItem = 5,
        PoisonGrowItem = 6,
    };

    class ObjectData {
    public:
        /// The item's object template, read when the first item of the type is made, so one broken
        /// template costs its items and not the whole list.
        const engine::LazyAsset<engine::Template>& Template() const { return m_Template; }
        /// World units of course the item takes up; stage assembly lengthens the piece to hold it.
        float Length() const { return m_Length; }

        void VisitFields(engine::FieldVisitor& v) {
            v("m_Template", m_Template);
            v("m_Length", m_Length);
        }

        engine::LazyAsset<engine::Template> m_Template;
        float m_Length = 0.0f;
    };

    /// Indexed by the type's number (entry 0 stands for None).
    std::vector<ObjectData>& ObjectList() { return m_ObjectList; }
    const std::vector<ObjectData>& ObjectList() const { return m_ObjectList; }

    /// The entry of `key`, or nullptr with "無効な番号です。PartsType[<name or number>]" logged.
    const ObjectData* GetData(ObjectType key) const;
    const ObjectData* GetData(int key) const { return GetData(static_cast<ObjectType>(key)); }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::ParamAsset::VisitFields(v);
        v("m_ObjectList", m_ObjectList);
    }

private:
    std::vector<ObjectData> m_ObjectList;
};

}  // namespace forcerun

template <>
struct engine::EnumNames<forcerun::ObjectParam::ObjectType> {
    using E = forcerun::ObjectParam::ObjectType;
    static constexpr std::array<EnumEntry<E>, 7> Entries{{
        {E::None, "None"},
        {E::RobotGrowItem, "RobotGrowItem"},
        {E::MonsterGrowItem, "MonsterGrowItem"},
        {E::FireGrowItem, "FireGrowItem"},
        {E::DarkGrowItem, "DarkGrowItem"},
        {E::FairyGrowItem, "FairyGrowItem"},
        {E::PoisonGrowItem, "PoisonGrowItem"},
    }};
};

#pragma once
// Designer data of the course generator: the run-up length and one piece template per piece
// type (assets/params/CourseParam.json).

#include "engine/core/ParamAsset.h"
#include "engine/core/Reflection.h"
#include "engine/core/Template.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace forcerun {

class CourseParam : public engine::ParamAsset {
public:
    enum class PartsType : std::int32_t {
        None = 0,
        Straight = 1,
        LeftCurve = 2,
        RightCurve = 3,
        Cliff = 4,
        Goal = 5,
    };

    struct PartsData {
        const std::shared_ptr<engine::Template>& Template() const { return m_Template; }
        void VisitFields(engine::FieldVisitor& v) { v("m_Template", m_Template); }

        std::shared_ptr<engine::Template> m_Template;
    };

    float StartOffsetLength() const { return m_StartOffsetLength; }
    /// The list is indexed by the type's number (entry 0 stands for None and is never asked for).
    std::vector<PartsData>& PartsList() { return m_PartsList; }

    /// The entry of `key`, or nullptr with "無効な番号です。PartsType[<name or number>]" logged.
    const PartsData* GetData(PartsType key) const;

    void VisitFields(engine::FieldVisitor& v) override {
        engine::ParamAsset::VisitFields(v);
        v("m_StartOffsetLength", m_StartOffsetLength);
        v("m_PartsList", m_PartsList);
    }

private:
    float m_StartOffsetLength = 40.0f;
    std::vector<PartsData> m_PartsList;
};

}  // namespace forcerun

template <>
struct engine::EnumNames<forcerun::CourseParam::PartsType> {
    using E = forcerun::CourseParam::PartsType;
    static constexpr std::array<EnumEntry<E>, 6> Entries{{
        {E::None, "None"},
        {E::Straight, "Straight"},
        {E::LeftCurve, "LeftCurve"},
        {E::RightCurve, "RightCurve"},
        {E::Cliff, "Cliff"},
        {E::Goal, "Goal"},
    }};
};

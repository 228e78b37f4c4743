#pragma once
// Designer data of the gates (assets/params/GimmickParam.json): one entry per gate type, the hint
// switch and the hint pictures. Shared by every gate of a stage.

#include "engine/core/Event.h"
#include "engine/core/LazyAsset.h"
#include "engine/core/ParamAsset.h"
#include "engine/core/Reflection.h"
#include "engine/core/Template.h"
#include "engine/render/Sprite.h"
#include "game/course/CourseParam.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace forcerun {

class GimmickParam : public engine::ParamAsset {
public:
    /// The time table's gimmick id. Each value has its own template, which sets the force types of
    /// its doorways. The shipped templates (tools/make_gimmick_assets.py) put the positive force's
    /// doorway on the runner's left for the odd ids and on its right for the "Revers" ids; Gate and
    /// GateRevers are the Robot–Monster pair. The time table's item lanes are laid out on that rule.
    enum class GimmickType : std::int32_t {
        None = 0,
        Gate = 1,
        GateRevers = 2,
        Fire_Dark_Gate = 3,
        Fire_Dark_GateRevers = 4,
        Fairy_Poison_Gate = 5,
        Fairy_Poison_GateRevers = 6,
    };

    class GimmickData {
    public:
        /// The gate's object template, read when the first gate of the type is made. Lazy because
        /// the templates' observers and hints name this asset again.
        const engine::LazyAsset<engine::Template>& Template() const { return m_Template; }
        /// World units of course the gate takes up; stage assembly lengthens the piece to hold it.
        float Length() const { return m_Length; }
        /// None, or the piece laid for this gate alone.
        CourseParam::PartsType CourseReplacePartsType() const { return m_CourseReplacePartsType; }
        /// Only the first entry is read: it picks the gate's hint picture.
        const std::vector<int>& PassageSplitSteps() const { return m_PassageSplitSteps; }

        void VisitFields(engine::FieldVisitor& v) {
            v("m_Template", m_Template);
            v("m_Length", m_Length);
            v("m_CourseReplacePartsType", m_CourseReplacePartsType);
            v("m_PassageSplitSteps", m_PassageSplitSteps);
        }

        engine::LazyAsset<engine::Template> m_Template;
        float m_Length = 0.0f;
        CourseParam::PartsType m_CourseReplacePartsType = CourseParam::PartsType::None;
        std::vector<int> m_PassageSplitSteps;
    };

    /// Indexed by the type's number (entry 0 stands for None).
    std::vector<GimmickData>& GimmickList() { return m_GimmickList; }
    const std::vector<GimmickData>& GimmickList() const { return m_GimmickList; }

    /// The entry of `key`, or nullptr with "無効な番号です。PartsType[<name or number>]" logged.
    const GimmickData* GetData(GimmickType key) const;
    const GimmickData* GetData(int key) const { return GetData(static_cast<GimmickType>(key)); }

    bool IsDispHint() const { return m_IsDispHint; }
    /// Raises OnChangedDispHint when the value changes; the same value again does nothing.
    void SetIsDispHint(bool isDispHint);
    /// Indexed by a gate's first passage step.
    const std::vector<std::shared_ptr<engine::Sprite>>& HintSprites() const { return m_HintSprites; }

    /// Raised with the new value of IsDispHint. Every live hint listens.
    engine::Event<bool> OnChangedDispHint;

    void VisitFields(engine::FieldVisitor& v) override {
        engine::ParamAsset::VisitFields(v);
        v("m_GimmickList", m_GimmickList);
        v("m_IsDispHint", m_IsDispHint);
        v("m_HintSprites", m_HintSprites);
    }

protected:
    /// A reload or a tool may have flipped the hint: every live hint hears the value as it is.
    void OnValuesChanged() override { OnChangedDispHint.Invoke(m_IsDispHint); }

private:
    std::vector<GimmickData> m_GimmickList;
    bool m_IsDispHint = false;
    std::vector<std::shared_ptr<engine::Sprite>> m_HintSprites;
};

}  // namespace forcerun

template <>
struct engine::EnumNames<forcerun::GimmickParam::GimmickType> {
    using E = forcerun::GimmickParam::GimmickType;
    static constexpr std::array<EnumEntry<E>, 7> Entries{{
        {E::None, "None"},
        {E::Gate, "Gate"},
        {E::GateRevers, "GateRevers"},
        {E::Fire_Dark_Gate, "Fire_Dark_Gate"},
        {E::Fire_Dark_GateRevers, "Fire_Dark_GateRevers"},
        {E::Fairy_Poison_Gate, "Fairy_Poison_Gate"},
        {E::Fairy_Poison_GateRevers, "Fairy_Poison_GateRevers"},
    }};
};

#pragma once
// The debug menu's element templates, one per UIType (assets/params/DebugParam.json), indexed
// by the type's value: entry 0 stands for None and names no template.

#include "engine/core/LazyAsset.h"
#include "engine/core/ParamAsset.h"
#include "engine/core/Reflection.h"
#include "engine/core/Template.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace forcerun {

class DebugParam : public engine::ParamAsset {
public:
    enum class UIType : std::int32_t {
        None = 0,
        Space = 1,
        Button = 2,
        Toggle = 3,
        IntSlider = 4,
        FloatSlider = 5,
        HorizontalLayoutGroup = 6,
        VerticalLayoutGroup = 7,
        GridLayoutGroup = 8,
        TextField = 9,
    };

    struct UIData {
        /// Read on first use, so one broken template costs only its own kind of element.
        engine::LazyAsset<engine::Template> m_Template;

        void VisitFields(engine::FieldVisitor& v) { v("m_Template", m_Template); }
    };

    const std::vector<UIData>& UIDatas() const { return m_UIDatas; }
    void SetUIDatas(std::vector<UIData> datas) { m_UIDatas = std::move(datas); }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::ParamAsset::VisitFields(v);
        v("m_UIDatas", m_UIDatas);
    }

private:
    std::vector<UIData> m_UIDatas;
};

}  // namespace forcerun

template <>
struct engine::EnumNames<forcerun::DebugParam::UIType> {
    using E = forcerun::DebugParam::UIType;
    static constexpr std::array<EnumEntry<E>, 10> Entries{{
        {E::None, "None"},
        {E::Space, "Space"},
        {E::Button, "Button"},
        {E::Toggle, "Toggle"},
        {E::IntSlider, "IntSlider"},
        {E::FloatSlider, "FloatSlider"},
        {E::HorizontalLayoutGroup, "HorizontalLayoutGroup"},
        {E::VerticalLayoutGroup, "VerticalLayoutGroup"},
        {E::GridLayoutGroup, "GridLayoutGroup"},
        {E::TextField, "TextField"},
    }};
};

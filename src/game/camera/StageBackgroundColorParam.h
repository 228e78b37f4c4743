#pragma once
// Designer data of the stage colour: one background colour per force group and level
// (assets/params/StageBackgroundColorParam.json).

#include "engine/core/Math.h"
#include "engine/core/ParamAsset.h"
#include "engine/core/Reflection.h"
#include "game/GameDefine.h"

#include <vector>

namespace forcerun {

class StageBackgroundColorParam : public engine::ParamAsset {
public:
    const std::vector<engine::Rgba32>& BackgroundColors() const { return m_BackgroundColors; }
    void SetBackgroundColors(std::vector<engine::Rgba32> colors) { m_BackgroundColors = std::move(colors); }

    /// The entry a force type and level read: level − 2 for the positive force types, level + 2
    /// for the negative ones, level − 1 for Nomal and anything else. Not range-checked.
    static int CalcIndex(GameDefine::ForceType forceType, int level);

    /// The colour of `CalcIndex(forceType, level)`. An index outside the array is logged and
    /// clamped to the nearest entry; an empty array gives opaque black.
    engine::Rgba32 GetBackgroundColor(GameDefine::ForceType forceType, int level) const;
    /// Any entry, uniformly, from the engine's random sequence; opaque black (logged) when empty.
    engine::Rgba32 GetRandomBackgroundColor() const;

    void VisitFields(engine::FieldVisitor& v) override {
        engine::ParamAsset::VisitFields(v);
        v("m_BackgroundColors", m_BackgroundColors);
    }

private:
    std::vector<engine::Rgba32> m_BackgroundColors;
};

}  // namespace forcerun

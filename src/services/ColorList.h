#pragma once
// A designer list of colours, indexed by force type (the status gauge, the stage look).
// JSON: { "m_Colors": [[255, 255, 255, 255], ...] }.

#include "engine/core/Math.h"
#include "engine/core/ParamAsset.h"
#include "engine/core/Reflection.h"

#include <cstddef>
#include <vector>

namespace forcerun {

class ColorList : public engine::ParamAsset {
public:
    std::size_t Length() const { return m_Colors.size(); }
    /// The colour at `index`; nullptr outside the list.
    const engine::Rgba32* operator[](std::size_t index) const {
        return index < m_Colors.size() ? &m_Colors[index] : nullptr;
    }
    void SetColors(std::vector<engine::Rgba32> colors) { m_Colors = std::move(colors); }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::ParamAsset::VisitFields(v);
        v("m_Colors", m_Colors);
    }

private:
    std::vector<engine::Rgba32> m_Colors;
};

}  // namespace forcerun

#pragma once
// A menu slider of float values. The label shows the value in the shortest form that reads
// back as the same float ("0.1", "2.5", "1e-05").

#include "debug_menu/DebugSliderBase.h"

namespace forcerun {

class DebugFloatSlider : public DebugSliderBase<float> {
public:
    /// The base Init, then the range [min, max], then a forced update.
    void Init(const std::string& title, Getter getter, Setter setter, float min, float max) override;
    void OnValueChanged(float value) override;
    /// Takes a decimal number ("1.5", "-2", ".5", "1e3"); NaN and infinities are refused.
    void OnEndEdit(const std::string& text) override;

    /// The text as a finite float; nullopt when it is not one.
    static std::optional<float> Parse(const std::string& text);

protected:
    const char* KindName() const override { return "DebugFloatSlider"; }
    float FromSlider(float value) const override { return value; }
};

}  // namespace forcerun

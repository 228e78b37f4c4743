#pragma once
// A menu slider of whole numbers.

#include "debug_menu/DebugSliderBase.h"

namespace forcerun {

class DebugIntSlider : public DebugSliderBase<int> {
public:
    /// The base Init, then whole numbers in [min, max], then a forced update.
    void Init(const std::string& title, Getter getter, Setter setter, int min, int max) override;
    /// Truncates the slider's value to an integer first.
    void OnValueChanged(float value) override;
    /// Takes a decimal integer (spaces around it allowed); one past the int range counts as
    /// that end of it.
    void OnEndEdit(const std::string& text) override;

    /// The text as an integer; nullopt when it is not one.
    static std::optional<long long> Parse(const std::string& text);

protected:
    const char* KindName() const override { return "DebugIntSlider"; }
    int FromSlider(float value) const override { return static_cast<int>(value); }
};

}  // namespace forcerun

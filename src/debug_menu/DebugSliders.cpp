/*
 * Connects a whole-number slider and a float slider, each with a text field for typed input, to a
 * getter and a setter. Init hands title, callbacks and limits to the shared base, then sets up
 * field type and range, and forces a first update last. Movement of the slider goes through
 * OnValueChanged to Show. Typed text goes from OnEndEdit through Parse to the slider's SetValue,
 * so a typed number takes effect through the widget too.
 */
#include "debug_menu/DebugFloatSlider.h"
#include "debug_menu/DebugIntSlider.h"

#include "engine/core/TypeRegistry.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

ENGINE_REGISTER_COMPONENT_AS(forcerun::DebugIntSlider, "DebugIntSlider")
ENGINE_REGISTER_COMPONENT_AS(forcerun::DebugFloatSlider, "DebugFloatSlider")

namespace forcerun {

namespace {

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // A non-blank character exists by now, so this search must succeed: " 5 " gives first = last =
    // 1 and a length of 1. The result points into the caller's text and lasts no longer than it.
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

}  // namespace

// ---- integers

std::optional<long long> DebugIntSlider::Parse(const std::string& text) {
    std::string_view s = Trim(text);
    // std::from_chars reads a leading '-' but refuses '+', so a plus is dropped by hand.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return std::nullopt;
    long long value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Leftover characters reject the whole text: "12a" and "12.5" both stop after the 2. This
    // comes before the overflow test because from_chars also steps over all the digits of a number
    // too large to store.
    if (end != s.data() + s.size())
        return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // All digits, just too many: the slider's range clamps it like any large number.
        return s.front() == '-' ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    }
    if (ec != std::errc())
        return std::nullopt;
    return value;
}

void DebugIntSlider::Init(const std::string& title, Getter getter, Setter setter, int min, int max) {
    DebugSliderBase::Init(title, std::move(getter), std::move(setter), min, max);
    engine::Slider* slider = Slider();
    if (slider == nullptr)
        return;
    if (engine::InputField* field = InputField())
        field->SetContentType(engine::InputField::ContentType::IntegerNumber);
    slider->SetWholeNumbers(true);
    SetRangeQuietly(static_cast<float>(min), static_cast<float>(max));
    UpdateValue(true);
}

void DebugIntSlider::OnValueChanged(float value) {
    Show(FromSlider(value));
}

void DebugIntSlider::OnEndEdit(const std::string& text) {
    engine::Slider* slider = Slider();
    if (slider == nullptr)
        return;
    if (const auto parsed = Parse(text))
        slider->SetValue(static_cast<float>(*parsed));  // clamped to the range, reported
    ShowValueInField();
}

// ---- floats

std::optional<float> DebugFloatSlider::Parse(const std::string& text) {
    std::string_view s = Trim(text);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return std::nullopt;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Unlike the integer version, a number out of range for double, such as "1e400", is rejected
    // here.
    if (end != s.data() + s.size() || ec != std::errc())
        return std::nullopt;
    // NaN would slip through every clamp; infinities mean nothing to a slider.
    if (!std::isfinite(value))
        return std::nullopt;
    // Clamped while still a double, since narrowing a value beyond float's range is undefined:
    // "1e39" becomes the largest float.
    constexpr double kMax = static_cast<double>(std::numeric_limits<float>::max());
    return static_cast<float>(value > kMax ? kMax : (value < -kMax ? -kMax : value));
}

void DebugFloatSlider::Init(const std::string& title, Getter getter, Setter setter, float min, float max) {
    DebugSliderBase::Init(title, std::move(getter), std::move(setter), min, max);
    engine::Slider* slider = Slider();
    if (slider == nullptr)
        return;
    if (engine::InputField* field = InputField())
        field->SetContentType(engine::InputField::ContentType::DecimalNumber);
    slider->SetWholeNumbers(false);
    SetRangeQuietly(min, max);
    UpdateValue(true);
}

void DebugFloatSlider::OnValueChanged(float value) {
    Show(value);
}

void DebugFloatSlider::OnEndEdit(const std::string& text) {
    engine::Slider* slider = Slider();
    if (slider == nullptr)
        return;
    // Text that does not parse leaves the slider alone.
    if (const auto parsed = Parse(text))
        slider->SetValue(*parsed);
    ShowValueInField();
}

}  // namespace forcerun

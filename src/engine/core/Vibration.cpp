#include "engine/core/Vibration.h"

#include <algorithm>

namespace engine {

namespace {
std::unique_ptr<IVibrator>& Vibrator() {
    static std::unique_ptr<IVibrator> vibrator;
    return vibrator;
}
bool s_Enabled = true;
// Longer asks are a mistake, not a feature: a stuck phone buzzing is worse than a short one.
constexpr int kLongestMilliseconds = 1000;
}  // namespace

void Vibration::SetVibrator(std::unique_ptr<IVibrator> vibrator) {
    Vibrator() = std::move(vibrator);
}

bool Vibration::CanVibrate() {
    return Vibrator() != nullptr && Vibrator()->CanVibrate();
}

void Vibration::SetEnabled(bool enabled) {
    s_Enabled = enabled;
}

bool Vibration::IsEnabled() {
    return s_Enabled;
}

void Vibration::Vibrate(int milliseconds) {
    if (!s_Enabled || milliseconds <= 0 || !CanVibrate())
        return;
    Vibrator()->Vibrate(std::min(milliseconds, kLongestMilliseconds));
}

}  // namespace engine

#pragma once
// Short vibrations of the device, behind one small interface so each platform plugs in its own:
// the browser build uses the page's vibration call where the browser has one, the desktop has
// none (every call does nothing). Game code asks for a vibration when something happens and never
// learns which platform answers.

#include <memory>

namespace engine {

class IVibrator {
public:
    virtual ~IVibrator() = default;
    /// Whether the device can vibrate at all (a settings screen offers the switch only then).
    virtual bool CanVibrate() const = 0;
    /// Vibrates for about `milliseconds`, cutting short one that still runs.
    virtual void Vibrate(int milliseconds) = 0;
};

class Vibration {
public:
    /// The platform's vibrator; nullptr: none (the default).
    static void SetVibrator(std::unique_ptr<IVibrator> vibrator);
    static bool CanVibrate();
    /// The player's switch: while off, Vibrate does nothing.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    /// Vibrates when the device can and the player's switch is on; lengths of 0 or less, none.
    static void Vibrate(int milliseconds);
};

}  // namespace engine

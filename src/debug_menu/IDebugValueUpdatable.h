#pragma once
// A menu element that shows a game value: it pulls the value from its getter and, when the
// widget shows something else (or when forced), pushes it through the widget to its setter.

namespace forcerun {

class IDebugValueUpdatable {
public:
    virtual ~IDebugValueUpdatable() = default;
    /// `isForceUpdate`: refresh label, colour and setter even when the widget already agrees.
    virtual void UpdateValue(bool isForceUpdate = false) = 0;
};

}  // namespace forcerun

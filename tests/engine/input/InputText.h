#pragma once
// Frames as short text, so tests state whole frames at once:
//   touches "0:Began(10,20) -1:Canceled(1,1)", mouse "Held(5,5)".

#include "engine/input/Touch.h"

#include <fmt/format.h>

#include <string>

namespace engine::test {

inline std::string TouchesText(const InputFrame& frame) {
    std::string text;
    for (const Touch& touch : frame.touches) {
        if (!text.empty())
            text += ' ';
        text += fmt::format("{}:{}({:g},{:g})", touch.fingerId, TouchPhaseName(touch.phase), touch.position.x,
                            touch.position.y);
    }
    return text;
}

inline std::string MouseText(const InputFrame& frame) {
    const MouseState& mouse = frame.mouse;
    const char* state = mouse.buttonDown ? "Down" : mouse.buttonUp ? "Up" : mouse.button ? "Held" : "None";
    return fmt::format("{}({:g},{:g})", state, mouse.position.x, mouse.position.y);
}

}  // namespace engine::test

#pragma once
// What the game reads of touches and the mouse in one frame. Positions are screen pixels,
// origin bottom-left, y up, as continuous coordinates: the window spans (0, 0) to
// (Screen::Width(), Screen::Height()), and a pixel's centre sits at +0.5.

#include "engine/core/Math.h"

#include <optional>
#include <string_view>
#include <vector>

namespace engine {

enum class TouchPhase {
    /// Landed this frame.
    Began,
    /// On the screen and moved since the last frame.
    Moved,
    /// On the screen and where it was in the last frame.
    Stationary,
    /// Lifted this frame; the touch is gone in the next frame.
    Ended,
    /// Taken away by the system this frame (focus lost, a finger took over from the mouse);
    /// gone in the next frame.
    Canceled,
};

/// The touch that the mouse's primary button stands for, on desktop, while no finger is down.
inline constexpr int kMouseTouchId = -1;

struct Touch {
    /// Small and stable while the finger is down: the lowest number not in use when it landed,
    /// from 0 up. kMouseTouchId for the mouse's stand-in.
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.0f, 0.0f};
    /// Position minus the position in the last frame; zero in the frame it began.
    Vec2 deltaPosition{0.0f, 0.0f};

    bool IsMouse() const { return fingerId == kMouseTouchId; }
    /// Ended or Canceled: the last frame this touch is listed.
    bool IsFinished() const { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }
    friend bool operator==(const Touch&, const Touch&) = default;
};

/// The primary mouse button and the pointer. A press and its release never share a frame:
/// a click faster than a frame shows as down in one frame and up in the next.
struct MouseState {
    Vec2 position{0.0f, 0.0f};
    /// Went down this frame (then `button` is true too).
    bool buttonDown = false;
    /// Held during this frame.
    bool button = false;
    /// Went up this frame (then `button` is false).
    bool buttonUp = false;

    friend bool operator==(const MouseState&, const MouseState&) = default;
};

/// One frame's input, fixed at the start of the frame.
struct InputFrame {
    /// Fingers in the order they landed, then the mouse's stand-in, if any.
    std::vector<Touch> touches;
    MouseState mouse;

    friend bool operator==(const InputFrame&, const InputFrame&) = default;
};

/// "Began", "Moved", "Stationary", "Ended", "Canceled": the names recordings use.
std::string_view TouchPhaseName(TouchPhase phase);
std::optional<TouchPhase> ParseTouchPhase(std::string_view name);

}  // namespace engine

#pragma once
// The game's view of touches and the mouse in the current frame. Everything here is fixed at
// the start of the frame and reads the same until the next one. With no input system running
// (before start-up, in tools) there are no touches and the button is up.

#include "engine/input/Touch.h"

#include <span>

namespace engine {

class Input {
public:
    /// Touches on the screen this frame, fingers in landing order; on desktop, while no finger
    /// is down, a press of the mouse's primary button is listed as the touch kMouseTouchId.
    static std::span<const Touch> Touches();
    static int TouchCount();
    /// nullptr when `index` is not below TouchCount().
    static const Touch* GetTouch(int index);

    /// The primary button went down this frame.
    static bool GetMouseButtonDown();
    /// The primary button is held this frame (also in the frame it went down).
    static bool GetMouseButton();
    /// The primary button went up this frame.
    static bool GetMouseButtonUp();
    /// Pixels, origin bottom-left, y up.
    static Vec2 MousePosition();

    static const InputFrame& Frame();

    /// The width every touch distance is measured against: the UI's reference width.
    static constexpr float kReferenceWidth = 720.0f;
    /// Reference units a drawable pixel is worth: the screen's width is always kReferenceWidth
    /// units, on both axes alike (so directions stay as the finger drew them). Matched on the
    /// width, not on the canvas's mix of width and height, so that a drag of a given share of
    /// the screen's width means the same in portrait, in landscape and at any pixel density.
    /// A 720-pixel-wide screen reads one unit a pixel.
    static float ReferenceUnitsPerPixel();
    /// `pixels` (a position or a distance) in reference units.
    static Vec2 ToReferenceUnits(Vec2 pixels) { return pixels * ReferenceUnitsPerPixel(); }

    // Injection for tests, taken at the next frame (see InputSystem). Ignored, with a warning,
    // when no input system runs.
    static void InjectFingerDown(int finger, Vec2 position);
    static void InjectFingerMove(int finger, Vec2 position);
    static void InjectFingerUp(int finger, Vec2 position);
    static void InjectFingerCancel(int finger);
    static void InjectMouseMove(Vec2 position);
    static void InjectMouseButton(bool pressed, Vec2 position);
};

}  // namespace engine

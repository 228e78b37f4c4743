/*
 * Translates one SDL event at a time into at most one ContactEvent and keeps no state between
 * calls. InputSystem::OnSdlEvent pushes the result to the tracker, which does the pairing of downs
 * and ups. Finger and mouse positions take separate routes to the same y-up pixels, because SDL
 * reports them in different units.
 */
#include "engine/input/SdlInput.h"

#include "engine/core/Screen.h"

#include <cmath>

namespace engine {

namespace {

// SDL gives fingers as fractions of the window, y down.
std::optional<Vec2> FingerPixels(const SDL_TouchFingerEvent& finger) {
    // NaN is unequal even to itself, so the tracker would see a resting finger as Moved in each
    // frame.
    if (!std::isfinite(finger.x) || !std::isfinite(finger.y))
        return std::nullopt;
    const auto width = static_cast<float>(Screen::Width());
    const auto height = static_cast<float>(Screen::Height());
    // In an 800 by 600 window, (0.25, 0.25) becomes (200, 450).
    return Vec2(finger.x * width, (1.0f - finger.y) * height);
}

// SDL gives the mouse in whole window points, y down; the pixel it names is taken at its centre.
Vec2 MousePixels(int x, int y) {
    const float scale = Screen::PixelsPerPoint();
    const auto height = static_cast<float>(Screen::Height());
    // The half is added before scaling: at 2 pixels per point and height 1200, point (10, 20)
    // becomes (21, 1159).
    return Vec2((static_cast<float>(x) + 0.5f) * scale, height - (static_cast<float>(y) + 0.5f) * scale);
}

FingerKey KeyOf(const SDL_TouchFingerEvent& finger) {
    return FingerKey{FingerKey::Source::Device, finger.touchId, finger.fingerId};
}

}  // namespace

std::optional<ContactEvent> ContactFromSdl(const SDL_Event& event) {
    using Kind = ContactEvent::Kind;
    switch (event.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID)
                return std::nullopt;
            const auto position = FingerPixels(event.tfinger);
            if (!position)
                return std::nullopt;
            const Kind kind = event.type == SDL_FINGERDOWN ? Kind::FingerDown
                              : event.type == SDL_FINGERUP ? Kind::FingerUp
                                                           : Kind::FingerMove;
            return ContactEvent{kind, KeyOf(event.tfinger), *position};
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID)
                return std::nullopt;
            return ContactEvent{Kind::MouseMove, {}, MousePixels(event.motion.x, event.motion.y)};
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Without the first test a finger's tap would also press the mouse button.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return std::nullopt;
            return ContactEvent{event.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseDown : Kind::MouseUp,
                                {},
                                MousePixels(event.button.x, event.button.y)};
        case SDL_WINDOWEVENT:
            // Going to the background takes every touch away; the system may never send their ends.
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    // The tracker splits this into one cancel per finger and one for the mouse, so
                    // a held button is let go too. A repeat finds nothing left to cancel.
                    return ContactEvent{Kind::CancelAll, {}, {}};
                default:
                    return std::nullopt;
            }
        case SDL_APP_WILLENTERBACKGROUND:
            return ContactEvent{Kind::CancelAll, {}, {}};
        default:
            return std::nullopt;
    }
}

}  // namespace engine

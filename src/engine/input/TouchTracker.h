#pragma once
// Turns a stream of contact events (fingers landing, moving, lifting; the mouse's primary
// button and pointer) into one InputFrame per frame. SDL events and test injection both feed
// it, so both follow the same rules:
// - events wait in a queue until the frame is taken, so a frame's input never changes within
//   the frame;
// - a touch makes at most one of its transitions (Began, Ended, Canceled) per frame: what
//   follows it waits for the next frame, so a tap shorter than a frame still begins in one
//   frame and ends in the next, and the frame it began in shows where it landed;
// - the mouse button likewise goes down or up at most once per frame;
// - on desktop the mouse stands in for a touch (kMouseTouchId) when its press starts while no
//   finger is on the screen; a finger landing cancels the stand-in.

#include "engine/input/Touch.h"

#include <compare>
#include <cstdint>
#include <deque>
#include <vector>

namespace engine {

/// Names one finger as its source knows it: SDL's device and finger, or an injected number.
struct FingerKey {
    enum class Source : std::uint8_t { Device, Injected };
    Source source = Source::Injected;
    std::int64_t device = 0;
    std::int64_t finger = 0;

    friend auto operator<=>(const FingerKey&, const FingerKey&) = default;
};

struct ContactEvent {
    enum class Kind {
        FingerDown,
        FingerMove,
        FingerUp,
        /// The finger is taken away without being lifted; it keeps its last position.
        FingerCancel,
        /// Every finger is cancelled and a held mouse button let go (the window lost focus).
        CancelAll,
        MouseMove,
        MouseDown,
        MouseUp,
        /// A held button is let go where the pointer is, with no release from the system.
        MouseCancel,
    };
    Kind kind = Kind::MouseMove;
    /// For the finger kinds only.
    FingerKey finger;
    /// Pixels, y up. Unused by the cancel kinds.
    Vec2 position{0.0f, 0.0f};
};

class TouchTracker {
public:
    /// Whether the mouse may stand in for a touch. On by default on desktop systems; phones
    /// report real touches and SDL's mouse emulation of them is ignored anyway.
    explicit TouchTracker(bool mouseStandsForTouch = kDesktop);

    /// Queues an event for the next frame.
    void Push(const ContactEvent& event);
    /// Applies the queued events that belong to the new frame and returns its input.
    const InputFrame& NextFrame();
    /// The input of the last frame taken.
    const InputFrame& Frame() const { return m_Frame; }
    /// Forgets every finger, the mouse button and the queue (the pointer position stays).
    void Reset();

#if defined(__ANDROID__) || defined(__IPHONEOS__)
    static constexpr bool kDesktop = false;
#else
    static constexpr bool kDesktop = true;
#endif

private:
    struct Contact {
        FingerKey key;
        int id = 0;
        TouchPhase phase = TouchPhase::Began;
        Vec2 position{0.0f, 0.0f};
        Vec2 framePosition{0.0f, 0.0f};  // where it was when the frame began
        bool settled = false;            // made its transition this frame
    };

    /// False when the event must wait for the next frame.
    bool ApplyFingerEvent(const ContactEvent& event);
    bool ApplyMouseEvent(const ContactEvent& event);
    Contact* FindContact(const FingerKey& key);
    int LowestFreeId() const;
    void UpdateStandIn();

    bool m_MouseStandsForTouch;
    std::deque<ContactEvent> m_Queue;
    std::vector<Contact> m_Contacts;  // in landing order

    Vec2 m_MousePosition{0.0f, 0.0f};
    bool m_MouseHeld = false;
    bool m_MouseDown = false;
    bool m_MouseUp = false;
    bool m_MouseCanceled = false;  // the press this frame's release ends was taken away
    bool m_MouseSettled = false;

    bool m_StandInListed = false;  // the stand-in touch is in this frame's list
    Touch m_StandIn;
    Vec2 m_StandInFramePosition{0.0f, 0.0f};

    InputFrame m_Frame;
};

}  // namespace engine

#pragma once
// Holds a loop that is woken by the display (a browser's animation frames) to the game's frame
// rate: on a display that refreshes faster than the target (a 120 Hz phone, a 60 fps game) some
// wake-ups pass without a frame, as the desktop's frame limiter sleeps instead. Frames are due
// whole periods apart, so the average rate holds on any refresh rate; a quarter period of slack
// keeps a display at the target rate from dropping frames that arrive a little early.

namespace engine {

class FramePacer {
public:
    /// True when a frame is due at `nowMs`, a wake-up time in milliseconds; `rate` is the target
    /// in frames per second, 0 or less for every wake-up.
    bool IsDue(double nowMs, int rate) {
        if (rate <= 0) {
            m_Due = 0.0;
            return true;
        }
        const double period = 1000.0 / rate;
        if (m_Due != 0.0 && nowMs < m_Due - period / 4)
            return false;
        // After a stall (a hidden page gets no wake-ups) the schedule starts again from now
        // instead of racing to catch up.
        m_Due = m_Due == 0.0 || nowMs > m_Due + period ? nowMs + period : m_Due + period;
        return true;
    }

private:
    double m_Due = 0.0;  // when the next frame is due; 0 before the first
};

}  // namespace engine

#pragma once
// Owns a run's input: listens to SDL's events (engine::SdlEvents()), takes injected touches
// and mouse actions, replays a recording or records the run, and fixes one InputFrame at the
// start of every frame. The game reads it through engine::Input.
//
// An application attaches one at start-up (AttachInputSystem). Its frame handler joins the
// input phase in the order handlers were added; the window, which raises the SDL events it
// pumps, adds its own handler before Application::Start so that a frame sees the events pumped
// for it. Events raised later in a frame wait for the next one.

#include "engine/core/Event.h"
#include "engine/input/InputRecording.h"
#include "engine/input/TouchTracker.h"

#include <SDL.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Application;

class InputSystem {
public:
    explicit InputSystem(bool mouseStandsForTouch = TouchTracker::kDesktop);
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    /// The one made last that is still alive; nullptr when there is none.
    static InputSystem* Current();

    /// Reads and checks the whole recording; from the next frame on, its frames are the input
    /// and live and injected input is ignored. When it runs out, whatever is still pressed is
    /// cancelled for one frame and live input takes over. False and `*error` for a bad file.
    bool StartReplay(const std::filesystem::path& file, std::string* error);
    /// Writes every frame's input from the next frame on (replayed frames included).
    bool StartRecording(const std::filesystem::path& file, std::string* error);
    /// A recording was asked for and a write of it failed (the recording then stopped).
    bool IsRecordingFailed() const;
    bool IsReplaying() const { return m_Replaying; }

    /// Fixes the input of a new frame. The application's input phase calls it once per frame.
    void BeginFrame();
    const InputFrame& Frame() const { return m_Frame; }
    /// Frames begun so far: 1 during the first.
    int FrameNumber() const { return m_FrameNumber; }

    // Injection, for tests and tools: queued like a device's events and taken at the next
    // BeginFrame under the same rules. `finger` is the caller's own name for a finger; the touch
    // gets its fingerId as a device's finger would (the lowest free, from 0).
    void InjectFingerDown(int finger, Vec2 position);
    void InjectFingerMove(int finger, Vec2 position);
    void InjectFingerUp(int finger, Vec2 position);
    void InjectFingerCancel(int finger);
    void InjectMouseMove(Vec2 position);
    void InjectMouseButton(bool pressed, Vec2 position);

private:
    void OnSdlEvent(const SDL_Event& event);
    void Push(const ContactEvent& event);
    InputFrame ClosingFrame() const;

    TouchTracker m_Tracker;
    InputFrame m_Frame;
    int m_FrameNumber = 0;
    EventToken m_SdlListener;

    std::filesystem::path m_ReplayFile;
    std::vector<InputFrame> m_Replay;
    std::size_t m_ReplayNext = 0;
    bool m_Replaying = false;

    std::unique_ptr<InputRecorder> m_Recorder;
};

/// Makes the application's input system: replay and recording as its settings ask, and the
/// input phase handler that begins each frame. False, with the reason logged, when a replay or
/// record file cannot be used; the application then does not start.
bool AttachInputSystem(Application& app);

}  // namespace engine

/*
 * Gathers SDL events and injected calls as ContactEvents, which Push queues in the tracker until
 * BeginFrame fixes them as m_Frame. While a replay runs, BeginFrame takes its frames from m_Replay
 * instead and Push drops what comes in. The recorder gets m_Frame once it is fixed, whichever
 * source it came from. AttachInputSystem sets up replay and recording before it adds the handler
 * that calls BeginFrame, so both start with frame 1.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/SdlInput.h"
#include "engine/core/SdlEvents.h"

#include <fmt/format.h>

#include <utility>

namespace engine {

namespace {
// Live systems, oldest first; the newest is the current one.
std::vector<InputSystem*>& LiveSystems() {
    static std::vector<InputSystem*> systems;
    return systems;
}

FingerKey InjectedKey(int finger) {
    return FingerKey{FingerKey::Source::Injected, 0, finger};
}
}  // namespace

InputSystem::InputSystem(bool mouseStandsForTouch) : m_Tracker(mouseStandsForTouch) {
    LiveSystems().push_back(this);
    m_SdlListener = SdlEvents().Add([this](const SDL_Event& event) { OnSdlEvent(event); });
}

InputSystem::~InputSystem() {
    // The listener holds a bare `this`, so it has to go before the object does. Erasing by value
    // lets systems die in any order; Current then gives the newest one left.
    SdlEvents().Remove(m_SdlListener);
    std::erase(LiveSystems(), this);
}

InputSystem* InputSystem::Current() {
    return LiveSystems().empty() ? nullptr : LiveSystems().back();
}

// The file is parsed in full before a member changes, so a bad one leaves the system as it was.
// m_FrameNumber counts on through the replay.
bool InputSystem::StartReplay(const std::filesystem::path& file, std::string* error) {
    auto frames = ReadInputRecording(file, error);
    if (!frames)
        return false;
    m_ReplayFile = file;
    m_Replay = std::move(*frames);
    m_ReplayNext = 0;
    m_Replaying = true;
    m_Tracker.Reset();
    return true;
}

bool InputSystem::StartRecording(const std::filesystem::path& file, std::string* error) {
    auto recorder = InputRecorder::Open(file, error);
    if (!recorder)
        return false;
    m_Recorder = std::move(recorder);
    return true;
}

InputFrame InputSystem::ClosingFrame() const {
    // What the recording left pressed is let go, so no touch or press is left hanging.
    InputFrame closing;
    // With touch 0 Moved, touch 1 Ended and the button held in m_Frame, the result lists touch 0
    // as Canceled with no delta, leaves out touch 1 and sets only buttonUp of the button flags.
    for (Touch touch : m_Frame.touches) {
        if (touch.IsFinished())
            continue;
        touch.phase = TouchPhase::Canceled;
        touch.deltaPosition = Vec2(0.0f);
        closing.touches.push_back(touch);
    }
    closing.mouse.position = m_Frame.mouse.position;
    closing.mouse.buttonUp = m_Frame.mouse.button;
    return closing;
}

void InputSystem::BeginFrame() {
    ++m_FrameNumber;
    if (m_Replaying) {
        // With 3 recorded frames and a replay set up before the first frame, frames 1 to 3 are
        // replayed, frame 4 is the closing frame and frame 5 is the first live one.
        if (m_ReplayNext < m_Replay.size()) {
            m_Frame = m_Replay[m_ReplayNext++];
        } else {
            m_Replaying = false;
            m_Frame = ClosingFrame();
            // Whatever arrived live during the replay belongs to no frame.
            m_Tracker.Reset();
            Log::Info("Input replay \"{}\" ended after {} frames; live input from here on",
                      m_ReplayFile.string(), m_Replay.size());
        }
    } else {
        m_Frame = m_Tracker.NextFrame();
    }
    if (m_Recorder)
        m_Recorder->Write(m_FrameNumber, m_Frame);
}

bool InputSystem::IsRecordingFailed() const {
    return m_Recorder && m_Recorder->IsFailed();
}

void InputSystem::Push(const ContactEvent& event) {
    // A replay is the whole input of its frames: nothing live may mix in.
    if (!m_Replaying)
        m_Tracker.Push(event);
}

void InputSystem::OnSdlEvent(const SDL_Event& event) {
    if (const auto contact = ContactFromSdl(event))
        Push(*contact);
}

void InputSystem::InjectFingerDown(int finger, Vec2 position) {
    Push({ContactEvent::Kind::FingerDown, InjectedKey(finger), position});
}
void InputSystem::InjectFingerMove(int finger, Vec2 position) {
    Push({ContactEvent::Kind::FingerMove, InjectedKey(finger), position});
}
void InputSystem::InjectFingerUp(int finger, Vec2 position) {
    Push({ContactEvent::Kind::FingerUp, InjectedKey(finger), position});
}
// The tracker reads no position for a cancel: the touch finishes where it last was.
void InputSystem::InjectFingerCancel(int finger) {
    Push({ContactEvent::Kind::FingerCancel, InjectedKey(finger), {}});
}
void InputSystem::InjectMouseMove(Vec2 position) {
    Push({ContactEvent::Kind::MouseMove, {}, position});
}
void InputSystem::InjectMouseButton(bool pressed, Vec2 position) {
    Push({pressed ? ContactEvent::Kind::MouseDown : ContactEvent::Kind::MouseUp, {}, position});
}

bool AttachInputSystem(Application& app) {
    auto input = std::make_shared<InputSystem>();
    const AppSettings& settings = app.Settings();
    std::string error;
    if (!settings.replayFile.empty() && !input->StartReplay(settings.replayFile, &error)) {
        Log::Error("Cannot replay input: {}", error);
        return false;
    }
    // The replay is already in memory when this truncates the record file, so both settings can
    // name the same file.
    if (!settings.recordFile.empty() && !input->StartRecording(settings.recordFile, &error)) {
        Log::Error(error);
        return false;
    }
    // The handler owns the system, so it lives exactly as long as the application.
    app.AddPhaseHandler(FramePhase::Input, [input, &app] {
        input->BeginFrame();
        if (input->IsRecordingFailed())
            app.ReportOutputFailure();
    });
    return true;
}

}  // namespace engine

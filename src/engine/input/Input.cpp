#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {

// Static, so that Frame() can hand out a reference that stays valid after the call.
const InputFrame& NoInput() {
    static const InputFrame none;
    return none;
}

InputSystem* SystemForInjection() {
    InputSystem* system = InputSystem::Current();
    if (system == nullptr)
        Log::Warning("input injected while no input system runs; ignored");
    return system;
}

}  // namespace

const InputFrame& Input::Frame() {
    const InputSystem* system = InputSystem::Current();
    return system != nullptr ? system->Frame() : NoInput();
}

std::span<const Touch> Input::Touches() {
    // The span views the frame's own vector, so it must not outlive a change to that vector.
    return Frame().touches;
}

int Input::TouchCount() {
    return static_cast<int>(Frame().touches.size());
}

const Touch* Input::GetTouch(int index) {
    const auto& touches = Frame().touches;
    // The negative test must precede the cast below, where -1 would become a huge index. With two
    // touches, 0 and 1 are valid and 2 gives nullptr.
    if (index < 0 || index >= static_cast<int>(touches.size()))
        return nullptr;
    return &touches[static_cast<std::size_t>(index)];
}

bool Input::GetMouseButtonDown() {
    return Frame().mouse.buttonDown;
}
bool Input::GetMouseButton() {
    return Frame().mouse.button;
}
bool Input::GetMouseButtonUp() {
    return Frame().mouse.buttonUp;
}
float Input::ReferenceUnitsPerPixel() {
    // A screen not sized yet counts as the reference itself.
    const int width = Screen::Width();
    return width > 0 ? kReferenceWidth / static_cast<float>(width) : 1.0f;
}

Vec2 Input::MousePosition() {
    return Frame().mouse.position;
}

void Input::InjectFingerDown(int finger, Vec2 position) {
    if (InputSystem* system = SystemForInjection())
        system->InjectFingerDown(finger, position);
}
void Input::InjectFingerMove(int finger, Vec2 position) {
    if (InputSystem* system = SystemForInjection())
        system->InjectFingerMove(finger, position);
}
void Input::InjectFingerUp(int finger, Vec2 position) {
    if (InputSystem* system = SystemForInjection())
        system->InjectFingerUp(finger, position);
}
void Input::InjectFingerCancel(int finger) {
    if (InputSystem* system = SystemForInjection())
        system->InjectFingerCancel(finger);
}
void Input::InjectMouseMove(Vec2 position) {
    if (InputSystem* system = SystemForInjection())
        system->InjectMouseMove(position);
}
void Input::InjectMouseButton(bool pressed, Vec2 position) {
    if (InputSystem* system = SystemForInjection())
        system->InjectMouseButton(pressed, position);
}

}  // namespace engine

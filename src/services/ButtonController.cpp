#include "services/ButtonController.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "services/AudioManager.h"
#include "services/ButtonManager.h"

#include <algorithm>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(ButtonManager)
ENGINE_REGISTER_COMPONENT(ButtonController)

void ButtonManager::SetActiveButton(ButtonController* button) {
    m_ActiveButton.Reset(button);
}

void ButtonController::OnCreate() {
    engine::Button::OnCreate();
    m_ButtonManager.Reset(ButtonManager::Instance());
}

ButtonManager* ButtonController::Manager() {
    // A manager made after this button (or a replacement) is found on the next press.
    if (!m_ButtonManager)
        m_ButtonManager.Reset(engine::FindFirstObjectOfType<ButtonManager>());
    return m_ButtonManager.Get();
}

bool ButtonController::IsActive() {
    // Without a manager every button is its own owner.
    ButtonManager* manager = Manager();
    return manager == nullptr || manager->ActiveButton() == this;
}

void ButtonController::OnPointerDown(engine::PointerEventData& data) {
    engine::Button::OnPointerDown(data);
    if (!IsButtonEnable())
        return;
    // A pointer that pressed again without its press ending (a lost release) keeps one press.
    if (std::find(m_PressPointers.begin(), m_PressPointers.end(), data.pointerId) == m_PressPointers.end()) {
        m_PressPointers.push_back(data.pointerId);
        m_TouchCount = static_cast<int>(m_PressPointers.size());
    }
    ButtonManager* manager = Manager();
    if (manager != nullptr) {
        if (manager->ActiveButton() != nullptr)
            return;
        manager->SetActiveButton(this);
    }
    if (m_TouchCount == 1)
        m_OnPointerDownAction.Invoke();
}

void ButtonController::OnPointerExit(engine::PointerEventData& data) {
    if (!IsButtonEnable() || !EndPress(data.pointerId))
        return;
    FinishPress(m_OnPointerExitAction);
}

void ButtonController::OnPointerClick(engine::PointerEventData& data) {
    engine::Button::OnPointerClick(data);
    if (!IsButtonEnable() || !EndPress(data.pointerId))
        return;
    // The tap is heard only when it counts: the click that reaches the handlers.
    if (FinishPress(m_OnPointerClickAction) && m_ClickSE != SEParam::SEType::None)
        if (AudioManager* audio = AudioManager::Find())
            audio->PlaySE(m_ClickSE);
}

void ButtonController::OnDisable() {
    engine::Button::OnDisable();
    // The event system drops a disabled widget's presses without a word: end them here, with
    // the exit handlers, so the owner's press does not outlive the button.
    DropPresses(IsButtonEnable());
}

void ButtonController::SetEnableButton(bool enable) {
    m_EnableButton = enable;
    if (!enable)
        DropPresses(false);
}

void ButtonController::SetEnableInterface(bool enable) {
    m_EnableInterface = enable;
    if (!enable)
        DropPresses(false);
}

bool ButtonController::EndPress(int pointerId) {
    // Ending a press that never began (a hover leaving, a second end) is ignored.
    const auto it = std::find(m_PressPointers.begin(), m_PressPointers.end(), pointerId);
    if (it == m_PressPointers.end())
        return false;
    m_PressPointers.erase(it);
    m_TouchCount = static_cast<int>(m_PressPointers.size());
    return true;
}

bool ButtonController::FinishPress(engine::Event<>& action) {
    if (!IsActive() || m_TouchCount > 0)
        return false;
    action.Invoke();
    // A handler may already have handed ownership on (or disabled this button).
    if (ButtonManager* manager = Manager(); manager != nullptr && manager->ActiveButton() == this)
        manager->SetActiveButton(nullptr);
    return true;
}

void ButtonController::DropPresses(bool notify) {
    if (m_PressPointers.empty())
        return;
    m_PressPointers.clear();
    m_TouchCount = 0;
    if (notify) {
        FinishPress(m_OnPointerExitAction);
        return;
    }
    if (ButtonManager* manager = Manager(); manager != nullptr && manager->ActiveButton() == this)
        manager->SetActiveButton(nullptr);
}

}  // namespace forcerun

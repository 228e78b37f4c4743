#include "game/ui/ReadyUI.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "services/ButtonController.h"

#include <algorithm>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(ReadyUI)

void ReadyUI::VisitFields(engine::FieldVisitor& v) {
    engine::Component::VisitFields(v);
    v("m_ReadyUIParam", m_ReadyUIParam);
    v("m_CanvasGroup", m_CanvasGroup);
    v("m_StartButton", m_StartButton);
}

void ReadyUI::OnCreate() {
    // Left empty in the template: the group on this object and the first button below it.
    if (!m_CanvasGroup)
        m_CanvasGroup.Reset(GetComponent<engine::CanvasGroup>());
    if (!m_StartButton)
        m_StartButton.Reset(GetComponentInChildren<ButtonController>());
}

void ReadyUI::OnDestroy() {
    Unsubscribe();
}

void ReadyUI::SetParts(engine::CanvasGroup* group, ButtonController* startButton) {
    m_CanvasGroup.Reset(group);
    m_StartButton.Reset(startButton);
}

void ReadyUI::InitStateManager() {
    // Init may run again (a scene reload reuses nothing, but a test or the debug menu may call
    // it twice): the machine keeps its one registration.
    if (!m_StateManager.ExistState(static_cast<int>(State::FadeIn)))
        m_StateManager.AddState(static_cast<int>(State::FadeIn), [this] { return FadeIn(); });
    m_StateManager.SetImmediateExecution(true);
}

void ReadyUI::Init() {
    InitStateManager();
    if (engine::CanvasGroup* group = m_CanvasGroup.Get())
        group->SetBlocksRaycasts(false);
    else
        engine::Log::Error("ReadyUI '{}' has no m_CanvasGroup: set it in the template", GetSceneObject().Path());
    if (!m_ReadyUIParam)
        engine::Log::Warning("ReadyUI '{}' has no m_ReadyUIParam: it fades over {} s", GetSceneObject().Path(),
                             ReadyUIParam::DEFAULT_FADE_DURATION);
}

void ReadyUI::StartUI() {
    if (CurrState() != State::None) {
        // Restarting mid-fade would flash the screen back to opaque and start a second fade.
        engine::Log::Warning("ReadyUI '{}': StartUI ignored while the screen fades away", GetSceneObject().Path());
        return;
    }
    m_IsEnd = false;
    if (engine::CanvasGroup* group = m_CanvasGroup.Get())
        group->SetBlocksRaycasts(true);
    // One handler, however often the screen is started: a second copy would answer one tap twice.
    Unsubscribe();
    if (ButtonController* button = m_StartButton.Get()) {
        button->OnPointerClickAction().Add(this, &ReadyUI::OnClickedStartButton);
        m_SubscribedButton.Reset(button);
        m_IsSubscribed = true;
    } else {
        engine::Log::Error("ReadyUI '{}' has no m_StartButton: the stage cannot start", GetSceneObject().Path());
    }
    m_StateManager.SetCurrState(static_cast<int>(State::None));
}

void ReadyUI::ManagedUpdate() {
    m_StateManager.Update();
}

void ReadyUI::OnClickedStartButton() {
    if (!m_IsSubscribed) {
        // Reached only by a direct call: the button's own clicks stop with the first one.
        engine::Log::Warning("ReadyUI '{}': start tap ignored, the screen is not waiting for it",
                             GetSceneObject().Path());
        return;
    }
    if (engine::CanvasGroup* group = m_CanvasGroup.Get())
        group->SetBlocksRaycasts(false);
    Unsubscribe();
    m_StateManager.SetCurrState(static_cast<int>(State::FadeIn));
}

void ReadyUI::Dispose() {
    Unsubscribe();
}

void ReadyUI::Unsubscribe() {
    if (ButtonController* button = m_SubscribedButton.Get())
        button->OnPointerClickAction().Remove(this, &ReadyUI::OnClickedStartButton);
    m_SubscribedButton.Reset();
    m_IsSubscribed = false;
}

float ReadyUI::FadeDuration() const {
    return m_ReadyUIParam ? m_ReadyUIParam->FadeDuration() : ReadyUIParam::DEFAULT_FADE_DURATION;
}

int ReadyUI::FadeIn() {
    if (m_StateManager.IsChangedState())
        m_ElapsedTime = 0.0f;
    else
        m_ElapsedTime += engine::Time::DeltaTime();
    // A duration of 0 (or less) is a cut: done at once rather than 0 / 0 and never done.
    const float duration = FadeDuration();
    const float t = duration > 0.0f ? std::clamp(m_ElapsedTime / duration, 0.0f, 1.0f) : 1.0f;
    if (engine::CanvasGroup* group = m_CanvasGroup.Get())
        group->SetAlpha(1.0f - t);
    if (t >= 1.0f) {
        m_IsEnd = true;
        return static_cast<int>(State::None);
    }
    return static_cast<int>(State::FadeIn);
}

}  // namespace forcerun

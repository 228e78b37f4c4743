#pragma once
// The screen that opens every stage: it waits for its start button and then fades away. The main
// flow starts it on entering Ready, updates it every frame of Ready and moves on to play once
// IsEnd is true.
//
//   Init ─ StartUI ─▶ None (waiting, catches touches) ─ start tap ─▶ FadeIn ─▶ None, IsEnd

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "foundation/StateManager.h"
#include "game/ui/ReadyUIParam.h"

#include <memory>

namespace forcerun {

class ButtonController;

class ReadyUI : public engine::Component {
public:
    enum class State { None = 0, FadeIn = 1 };

    /// Builds the state machine; the screen catches no touches until StartUI.
    void Init();
    /// Shows the screen waiting for the start tap.
    void StartUI();
    void ManagedUpdate();
    /// Stops listening to the start button.
    void Dispose();
    /// The start button's click handler: the screen starts fading away.
    void OnClickedStartButton();

    bool IsEnd() const { return m_IsEnd; }
    State CurrState() const { return static_cast<State>(m_StateManager.CurrState()); }
    /// True between StartUI and the start tap.
    bool IsWaitingForTap() const { return m_IsSubscribed; }

    ButtonController* StartButton() const { return m_StartButton.Get(); }
    engine::CanvasGroup* CanvasGroup() const { return m_CanvasGroup.Get(); }
    const std::shared_ptr<ReadyUIParam>& Param() const { return m_ReadyUIParam; }
    void SetParam(std::shared_ptr<ReadyUIParam> param) { m_ReadyUIParam = std::move(param); }
    void SetParts(engine::CanvasGroup* group, ButtonController* startButton);

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void InitStateManager();
    int FadeIn();
    void Unsubscribe();
    float FadeDuration() const;

    std::shared_ptr<ReadyUIParam> m_ReadyUIParam;
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
    engine::Ref<ButtonController> m_StartButton;

    StateManager<int> m_StateManager;
    float m_ElapsedTime = 0.0f;
    bool m_IsEnd = false;
    // OnClickedStartButton is on the button's click list (so Dispose and a second StartUI know).
    bool m_IsSubscribed = false;
    // The button we subscribed to, to leave it even if the field changes meanwhile.
    engine::Ref<ButtonController> m_SubscribedButton;
};

}  // namespace forcerun

#pragma once
// A button that turns pointer events into down, exit and click handlers for the screens. Every
// press gives its handlers exactly one of exit (the finger left, or the button was disabled) or
// click (released over the button); a second finger on the same button adds a press but no second
// down; and only the ButtonManager's active button reacts until its press ends.
//
// Presses are counted by pointer, not by event: the event system also sends an exit when a lifted
// finger stops hovering, after its click, and that must not end another finger's press.

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "services/SEParam.h"

#include <vector>

namespace forcerun {

class ButtonManager;

class ButtonController : public engine::Button, public engine::IPointerExitHandler {
public:
    engine::Event<>& OnPointerDownAction() { return m_OnPointerDownAction; }
    engine::Event<>& OnPointerExitAction() { return m_OnPointerExitAction; }
    engine::Event<>& OnPointerClickAction() { return m_OnPointerClickAction; }

    bool EnableButton() const { return m_EnableButton; }
    /// Turning it off drops the presses in progress (without handlers), so a press can never
    /// hold the whole UI's ownership while the button ignores its end.
    void SetEnableButton(bool enable);
    bool EnableInterface() const { return m_EnableInterface; }
    void SetEnableInterface(bool enable);
    bool IsButtonEnable() const { return m_EnableButton && m_EnableInterface; }

    /// Presses on this button that have not ended.
    int TouchCount() const { return m_TouchCount; }

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerExit(engine::PointerEventData& data) override;
    void OnPointerClick(engine::PointerEventData& data) override;

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Button::VisitFields(v);
        v("m_EnableInterface", m_EnableInterface);
        v("m_EnableButton", m_EnableButton);
        v("m_ClickSE", m_ClickSE);
    }

protected:
    void OnCreate() override;
    void OnDisable() override;

private:
    ButtonManager* Manager();
    bool IsActive();
    /// Ends one press of `pointerId` (exit or click); false when that pointer held no press.
    bool EndPress(int pointerId);
    /// Raises `action` and gives up ownership when this was the owner's last press; whether
    /// `action` ran.
    bool FinishPress(engine::Event<>& action);
    void DropPresses(bool notify);

    bool m_EnableInterface = true;
    bool m_EnableButton = true;
    // The sound of a tap that counts; None: a silent button.
    SEParam::SEType m_ClickSE = SEParam::SEType::Button;
    int m_TouchCount = 0;
    // The pointers whose presses m_TouchCount counts.
    std::vector<int> m_PressPointers;
    engine::Ref<ButtonManager> m_ButtonManager;

    engine::Event<> m_OnPointerDownAction;
    engine::Event<> m_OnPointerExitAction;
    engine::Event<> m_OnPointerClickAction;
};

}  // namespace forcerun

#pragma once
// Which button owns the current press across the whole UI: only the first pressed button reacts
// until its press ends, so two fingers cannot work two buttons at once.

#include "engine/core/Ref.h"
#include "foundation/SingletonComponent.h"

namespace forcerun {

class ButtonController;

class ButtonManager : public SingletonComponent<ButtonManager> {
public:
    /// nullptr while no button is pressed (or the owner was destroyed).
    ButtonController* ActiveButton() const { return m_ActiveButton.Get(); }
    void SetActiveButton(ButtonController* button);

private:
    engine::Ref<ButtonController> m_ActiveButton;
};

}  // namespace forcerun

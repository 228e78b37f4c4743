#pragma once
// The in-play screen: its status display and the canvas group the main flow shows it with at
// the start of play and hides at the goal.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/StatusUI.h"

namespace forcerun {

class GamePlayUI : public engine::Component {
public:
    forcerun::StatusUI* StatusUI() const { return m_StatusUI.Get(); }
    engine::CanvasGroup* CanvasGroup() const { return m_CanvasGroup.Get(); }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_StatusUI", m_StatusUI);
        v("m_CanvasGroup", m_CanvasGroup);
    }

protected:
    void OnCreate() override {
        // Set in the scene; else the ones on or under this object.
        if (!m_StatusUI)
            m_StatusUI.Reset(GetComponentInChildren<forcerun::StatusUI>());
        if (!m_CanvasGroup)
            m_CanvasGroup.Reset(GetComponent<engine::CanvasGroup>());
    }

private:
    engine::Ref<forcerun::StatusUI> m_StatusUI;
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
};

}  // namespace forcerun

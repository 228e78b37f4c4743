#pragma once
// The in-play screen: its status display, the growth feedback (pop-up numbers and banners), the
// top bar, and the canvas group the main flow shows it with at the start of play and hides at
// the goal.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/GrowthFeedback.h"
#include "game/ui/StageProgressUI.h"
#include "game/ui/StatusUI.h"
#include "game/ui/SteeringHintUI.h"

namespace forcerun {

class GamePlayUI : public engine::Component {
public:
    forcerun::StatusUI* StatusUI() const { return m_StatusUI.Get(); }
    GrowthFeedback* Feedback() const { return m_Feedback.Get(); }
    StageProgressUI* Progress() const { return m_Progress.Get(); }
    SteeringHintUI* SteeringHint() const { return m_SteeringHint.Get(); }

    /// After the player's Init: the status display, the feedback, the top bar and the first-run
    /// steering hint.
    void Init();
    /// After the status display's update in play: the feedback's motion, the top bar and the hint.
    void ManagedUpdate();
    engine::CanvasGroup* CanvasGroup() const { return m_CanvasGroup.Get(); }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_StatusUI", m_StatusUI);
        v("m_CanvasGroup", m_CanvasGroup);
        v("m_Feedback", m_Feedback);
        v("m_Progress", m_Progress);
        v("m_SteeringHint", m_SteeringHint);
    }

protected:
    void OnCreate() override {
        // Set in the scene; else the ones on or under this object.
        if (!m_StatusUI)
            m_StatusUI.Reset(GetComponentInChildren<forcerun::StatusUI>());
        if (!m_CanvasGroup)
            m_CanvasGroup.Reset(GetComponent<engine::CanvasGroup>());
        if (!m_SteeringHint)
            m_SteeringHint.Reset(GetComponentInChildren<SteeringHintUI>(true));
    }

private:
    engine::Ref<forcerun::StatusUI> m_StatusUI;
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
    engine::Ref<GrowthFeedback> m_Feedback;
    engine::Ref<StageProgressUI> m_Progress;
    engine::Ref<SteeringHintUI> m_SteeringHint;
    GateTextsOnScreen m_GateTexts;  // one measure a frame for the display and the top bar
};

}  // namespace forcerun

#include "game/ui/GamePlayUI.h"

#include "engine/core/TypeRegistry.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(GamePlayUI)

void GamePlayUI::Init() {
    if (forcerun::StatusUI* status = m_StatusUI.Get()) {
        status->ShareGateTexts(&m_GateTexts);
        status->Init();
    }
    if (GrowthFeedback* feedback = m_Feedback.Get())
        feedback->Init();
    if (StageProgressUI* progress = m_Progress.Get()) {
        progress->ShareGateTexts(&m_GateTexts);
        progress->Init();
    }
    if (SteeringHintUI* hint = m_SteeringHint.Get())
        hint->Init();
}

void GamePlayUI::ManagedUpdate() {
    if (GrowthFeedback* feedback = m_Feedback.Get())
        feedback->ManagedUpdate();
    if (StageProgressUI* progress = m_Progress.Get())
        progress->ManagedUpdate();
    if (SteeringHintUI* hint = m_SteeringHint.Get())
        hint->ManagedUpdate();
}

}  // namespace forcerun

#include "game/ui/StageProgressUI.h"

#include "data/SaveDataManager.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/text/Language.h"
#include "game/player/Player.h"
#include "game/player/PlayerMover.h"
#include "game/stage/StageManager.h"
#include "game/ui/GateTexts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(StageProgressUI)

void StageProgressUI::VisitFields(engine::FieldVisitor& v) {
    engine::Component::VisitFields(v);
    v("m_StageText", m_StageText);
    v("m_ProgressFill", m_ProgressFill);
    v("m_Marker", m_Marker);
    v("m_CanvasGroup", m_CanvasGroup);
    v("m_CoveredAlpha", m_CoveredAlpha);
    v("m_FadedWithin", m_FadedWithin);
    v("m_ShownBeyond", m_ShownBeyond);
}

float StageProgressUI::ClearanceToGates() {
    const engine::Camera* camera = engine::Camera::Main();
    const auto* rect = GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = rect != nullptr ? rect->GetCanvas() : nullptr;
    if (camera == nullptr || canvas == nullptr || canvas->ScaleFactor() <= 0.0f)
        return std::numeric_limits<float>::infinity();
    return GateTexts().ClearanceTo(*camera, OnScreen(*rect)) / canvas->ScaleFactor();
}

void StageProgressUI::Init() {
    m_StageNumber = 1;
    if (const SaveDataManager* save = SaveDataManager::FindInstance()) {
        const int cleared = save->SaveData().stage_clear_count;
        m_StageNumber = cleared < std::numeric_limits<int>::max() ? std::max(cleared, 0) + 1 : cleared;
    }
    if (engine::Text* text = m_StageText.Get())
        text->SetText(engine::Language::Format("topbar.stage", m_StageNumber));
    // The goal is entered where the goal piece starts: the run is the pieces before it.
    m_GoalDistance = 0.0f;
    if (const StageManager* stage = StageManager::FindInstance())
        if (const auto courses = stage->GetCourseData())
            for (const auto& piece : *courses) {
                if (piece.PartsType() == CourseParam::PartsType::Goal)
                    break;
                m_GoalDistance += piece.Length();
            }
    m_Progress = 0.0f;
    m_ShownProgress = -1.0f;
    m_Alpha = 1.0f;
    ManagedUpdate();
}

void StageProgressUI::ManagedUpdate() {
    const Player* player = Player::FindInstance();
    const PlayerMover* mover = player != nullptr ? player->Mover() : nullptr;
    if (mover != nullptr && m_GoalDistance > 0.0f)
        m_Progress = std::clamp(mover->TravelDistance() / m_GoalDistance, 0.0f, 1.0f);
    if (player != nullptr && player->IsGoal())
        m_Progress = 1.0f;

    const float span = std::max(m_ShownBeyond - m_FadedWithin, 1e-3f);
    const float shown = std::clamp((ClearanceToGates() - m_FadedWithin) / span, 0.0f, 1.0f);
    m_Alpha = m_CoveredAlpha + (1.0f - m_CoveredAlpha) * shown;
    if (engine::CanvasGroup* group = m_CanvasGroup.Get())
        group->SetAlpha(m_Alpha);

    // Redrawn when it moved by a visible amount (a fifth of a pixel of the bar), not every frame:
    // a change of layout rebuilds the canvas.
    if (m_ShownProgress >= 0.0f && std::abs(m_Progress - m_ShownProgress) < 0.001f && m_Progress < 1.0f)
        return;
    m_ShownProgress = m_Progress;
    if (engine::Image* fill = m_ProgressFill.Get())
        fill->SetFillAmount(m_Progress);
    if (engine::RectTransform* marker = m_Marker.Get()) {
        const engine::Vec2 anchor(m_Progress, 0.5f);
        marker->SetAnchorMin(anchor);
        marker->SetAnchorMax(anchor);
    }
}

}  // namespace forcerun

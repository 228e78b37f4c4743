#include "game/ui/StageProgressUI.h"

#include "data/SaveDataManager.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "game/gimmicks/ChoiceGate.h"
#include "game/gimmicks/DoorwayLabel.h"
#include "game/gimmicks/GimmickManager.h"
#include "engine/ui/text/Language.h"
#include "game/player/Player.h"
#include "game/player/PlayerMover.h"
#include "game/stage/StageManager.h"
#include "game/ui/ScreenAnchor.h"

#include <algorithm>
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
    v("m_FadeSpeed", m_FadeSpeed);
    v("m_ClearMargin", m_ClearMargin);
}

bool StageProgressUI::CoversAGate() const {
    const engine::Camera* camera = engine::Camera::Main();
    const GimmickManager* gimmicks = GimmickManager::FindInstance();
    const auto* rect = GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = rect != nullptr ? rect->GetCanvas() : nullptr;
    if (camera == nullptr || gimmicks == nullptr || canvas == nullptr)
        return false;
    const ScreenBox bar = OnScreen(*rect).Grown(m_ClearMargin * canvas->ScaleFactor());
    for (const auto& data : gimmicks->GimmickDatas()) {
        const engine::SceneObject* gate = data.Obj();
        const auto* choice = gate != nullptr && gate->ActiveInHierarchy() ? gate->GetComponent<ChoiceGate>() : nullptr;
        if (choice == nullptr || choice->IsUsed())
            continue;
        for (const auto& door : choice->Gates())
            if (const auto* label = door ? door->GetComponent<DoorwayLabel>() : nullptr)
                for (engine::Renderer* part : label->ReadableParts())
                    if (const auto box = OnScreen(*camera, *part); box && box->Meets(bar))
                        return true;
    }
    return false;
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
    m_Alpha = 1.0f;
    m_IsFirstUpdate = true;
    ManagedUpdate();
}

void StageProgressUI::ManagedUpdate() {
    const Player* player = Player::FindInstance();
    const PlayerMover* mover = player != nullptr ? player->Mover() : nullptr;
    if (mover != nullptr && m_GoalDistance > 0.0f)
        m_Progress = std::clamp(mover->TravelDistance() / m_GoalDistance, 0.0f, 1.0f);
    if (player != nullptr && player->IsGoal())
        m_Progress = 1.0f;
    if (engine::Image* fill = m_ProgressFill.Get())
        fill->SetFillAmount(m_Progress);
    const float target = CoversAGate() ? m_CoveredAlpha : 1.0f;
    // The stage's first frame shows the bar as it must be, without a fade from the last stage.
    const float step = m_IsFirstUpdate ? 1.0f : m_FadeSpeed * engine::Time::DeltaTime();
    m_IsFirstUpdate = false;
    m_Alpha = m_Alpha < target ? std::min(m_Alpha + step, target) : std::max(m_Alpha - step, target);
    if (engine::CanvasGroup* group = m_CanvasGroup.Get())
        group->SetAlpha(m_Alpha);
    if (engine::RectTransform* marker = m_Marker.Get()) {
        const engine::Vec2 anchor(m_Progress, 0.5f);
        marker->SetAnchorMin(anchor);
        marker->SetAnchorMax(anchor);
    }
}

}  // namespace forcerun

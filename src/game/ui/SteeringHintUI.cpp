#include "game/ui/SteeringHintUI.h"

#include "data/SaveDataManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/player/TouchController.h"
#include "services/SettingsManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(SteeringHintUI)

void SteeringHintUI::VisitFields(engine::FieldVisitor& v) {
    engine::Component::VisitFields(v);
    v("m_CanvasGroup", m_CanvasGroup);
    v("m_Hand", m_Hand);
    v("m_SwingDistance", m_SwingDistance);
    v("m_SwingPeriod", m_SwingPeriod);
    v("m_DragDistance", m_DragDistance);
    v("m_FadeDuration", m_FadeDuration);
}

void SteeringHintUI::OnCreate() {
    if (!m_CanvasGroup)
        m_CanvasGroup.Reset(GetComponent<engine::CanvasGroup>());
    if (engine::RectTransform* hand = m_Hand.Get())
        m_HandX = hand->AnchoredPosition().x;
}

void SteeringHintUI::Init() {
    const SettingsManager* settings = SettingsManager::Find();
    const SaveDataManager* save = engine::FindFirstObjectOfType<SaveDataManager>();
    // A player who has won a stage knows how to steer, even with a settings file from before the
    // hint existed.
    m_IsShowing = settings != nullptr && !settings->Settings().m_IsSteeringHintDone && save != nullptr &&
                  save->SaveData().stage_clear_count == 0;
    m_Time = 0.0f;
    m_Fade = 0.0f;
    // Found once: a search of the scene every frame of the first stage would cost more than the
    // rest of the in-play screen together.
    m_Touch.Reset(engine::FindFirstObjectOfType<TouchController>());
    if (engine::CanvasGroup* group = m_CanvasGroup.Get()) {
        group->SetAlpha(1.0f);
        group->SetBlocksRaycasts(false);
        group->SetInteractable(false);
    }
    GetSceneObject().SetActive(m_IsShowing);
}

void SteeringHintUI::ManagedUpdate() {
    if (m_Fade > 0.0f) {
        m_Fade = std::max(0.0f, m_Fade - engine::Time::DeltaTime());
        if (engine::CanvasGroup* group = m_CanvasGroup.Get())
            group->SetAlpha(m_FadeDuration > 0.0f ? m_Fade / m_FadeDuration : 0.0f);
        if (m_Fade == 0.0f)
            GetSceneObject().SetActive(false);
        return;
    }
    if (!m_IsShowing)
        return;
    m_Time += engine::Time::DeltaTime();
    if (engine::RectTransform* hand = m_Hand.Get()) {
        const float phase = m_SwingPeriod > 0.0f ? m_Time / m_SwingPeriod : 0.0f;
        const engine::Vec2 at = hand->AnchoredPosition();
        hand->SetAnchoredPosition(
            engine::Vec2(m_HandX + m_SwingDistance * std::sin(phase * 2.0f * std::numbers::pi_v<float>), at.y));
    }
    // The finger is read, never taken: the mover reads the same drag and steers with it.
    const TouchController* touch = m_Touch.Get();
    if (touch != nullptr && touch->IsTouching() && std::abs(touch->GetSwipeDirection().x) >= m_DragDistance)
        Dismiss();
}

void SteeringHintUI::Dismiss() {
    m_IsShowing = false;
    if (SettingsManager* settings = SettingsManager::Find())
        settings->SetSteeringHintDone();
    m_Fade = m_FadeDuration;
    if (m_Fade <= 0.0f)
        GetSceneObject().SetActive(false);
}

}  // namespace forcerun

#include "game/ui/SteeringHintUI.h"

#include "data/SaveDataManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "game/player/TouchController.h"
#include "game/ui/ScreenAnchor.h"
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
    v("m_Track", m_Track);
    v("m_Status", m_Status);
    v("m_GiveWaySpeed", m_GiveWaySpeed);
}

void SteeringHintUI::KeepClearOfStatus() {
    engine::RectTransform* parts[] = {m_Track.Get(), m_Hand.Get()};
    const engine::RectTransform* status = m_Status.Get();
    bool meets = false;
    if (status != nullptr && status->GetSceneObject().ActiveInHierarchy()) {
        const ScreenBox statusBox = OnScreen(*status);
        for (const engine::RectTransform* part : parts)
            meets = meets || (part != nullptr && OnScreen(*part).Meets(statusBox));
    }
    const float step = m_PicturePlaced ? std::max(0.0f, m_GiveWaySpeed) * engine::Time::DeltaTime() : 1.0f;
    m_PicturePlaced = true;
    m_PictureAlpha = meets ? std::max(0.0f, m_PictureAlpha - step) : std::min(1.0f, m_PictureAlpha + step);
    for (engine::RectTransform* part : parts)
        if (engine::Image* image = part != nullptr ? part->GetComponent<engine::Image>() : nullptr) {
            engine::Rgba32 color = image->Color();
            color.a = static_cast<std::uint8_t>(255.0f * m_PictureAlpha + 0.5f);
            image->SetColor(color);
        }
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
    m_PictureAlpha = 1.0f;
    m_PicturePlaced = false;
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
    KeepClearOfStatus();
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

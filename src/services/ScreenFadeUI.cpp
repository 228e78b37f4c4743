/*
 * Copies the fade manager's progress into a canvas group's alpha every frame. OnCreate secures the
 * group and starts it clear. OnUpdate looks the manager up when its reference is empty, keeps what
 * it finds, then sets alpha and touch blocking from the same progress value.
 */
#include "services/ScreenFadeUI.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "services/FadeManager.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(ScreenFadeUI)

void ScreenFadeUI::OnCreate() {
    if (!m_CanvasGroup) {
        engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>();
        if (group == nullptr)
            group = GetSceneObject().AddComponent<engine::CanvasGroup>();
        m_CanvasGroup.Reset(group);
    }
    m_CanvasGroup->SetAlpha(0.0f);
    m_CanvasGroup->SetBlocksRaycasts(m_IsBlockTouch);
}

void ScreenFadeUI::OnUpdate() {
    engine::CanvasGroup* group = m_CanvasGroup.Get();
    if (group == nullptr)
        return;
    FadeManager* fade = m_FadeManager.Get();
    if (fade == nullptr) {
        // Looked up quietly every frame: the manager may come with a later object; said once.
        fade = engine::FindFirstObjectOfType<FadeManager>();
        m_FadeManager.Reset(fade);
        if (fade == nullptr) {
            if (!m_IsMissingReported)
                engine::Log::Warning("ScreenFadeUI '{}': no FadeManager in the loaded scenes", GetSceneObject().Path());
            m_IsMissingReported = true;
            return;
        }
    }
    const float progress = fade->Progress();
    group->SetAlpha(progress);
    // Strictly above zero: at progress 0 touches pass through, while at 0.01 the cover already
    // blocks them if m_IsBlockTouch is set.
    group->SetBlocksRaycasts(m_IsBlockTouch && progress > 0.0f);
}

}  // namespace forcerun

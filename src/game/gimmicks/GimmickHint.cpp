/*
 * Sets up a gate's hint from the shared parameter asset: Init picks the sprite, applies the
 * current state of the hint switch and subscribes to its changes. From then on the asset's event
 * turns the hint's object on and off, until OnDestroy unsubscribes.
 */
#include "game/gimmicks/GimmickHint.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(GimmickHint)

void GimmickHint::Init() {
    if (!m_GimmickParam) {
        engine::Log::Error("gate hint '{}' has no m_GimmickParam: set it in the template",
                           GetSceneObject().Path());
        return;
    }
    // A null entry leaves the renderer's sprite as it is, and the hint still follows the switch.
    const GimmickParam::GimmickData* data = m_GimmickParam->GetData(m_GimmickType);
    if (engine::SpriteRenderer* renderer = m_SpriteRenderer.Get(); renderer != nullptr && data != nullptr) {
        // A type without steps or a step past the pictures would read outside the lists: the hint
        // then shows no picture but still follows the switch.
        const auto& steps = data->PassageSplitSteps();
        const auto& sprites = m_GimmickParam->HintSprites();
        // With 4 pictures, a first step of 3 is used, while 4 or -1 clears the sprite.
        if (!steps.empty() && steps[0] >= 0 && static_cast<std::size_t>(steps[0]) < sprites.size()) {
            renderer->SetSprite(sprites[static_cast<std::size_t>(steps[0])]);
        } else {
            engine::Log::Error(
                "gate hint '{}': {} has no hint picture (first passage step {} of {} pictures)",
                GetSceneObject().Path(), engine::EnumToString(m_GimmickType),
                steps.empty() ? std::string("missing") : std::to_string(steps[0]), sprites.size());
            renderer->SetSprite(nullptr);
        }
    }
    ChangeDisp(m_GimmickParam->IsDispHint());
    // Running Init again with the same asset adds no second handler. If the asset was swapped, the
    // handler leaves the old one before it joins the new one.
    if (m_Subscribed != m_GimmickParam) {
        if (m_Subscribed)
            m_Subscribed->OnChangedDispHint.Remove(this, &GimmickHint::OnChangedDispHint);
        m_GimmickParam->OnChangedDispHint.Add(this, &GimmickHint::OnChangedDispHint);
        m_Subscribed = m_GimmickParam;
    }
}

void GimmickHint::ChangeDisp(bool isDispHint) {
    GetSceneObject().SetActive(isDispHint);
}

// The asset is shared and can outlive this hint, so the handler must come off before the component
// is gone.
void GimmickHint::OnDestroy() {
    if (m_Subscribed) {
        m_Subscribed->OnChangedDispHint.Remove(this, &GimmickHint::OnChangedDispHint);
        m_Subscribed.reset();
    }
}

}  // namespace forcerun

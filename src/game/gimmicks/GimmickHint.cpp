#include "game/gimmicks/GimmickHint.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/core/TypeRegistry.h"
#include "game/player/Player.h"

#include <algorithm>
#include <optional>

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

float GimmickHint::AlphaAt(float distance) const {
    const float span = m_FadeStartDistance - m_FadeEndDistance;
    if (span <= 0.0f)
        return distance > m_FadeEndDistance ? 1.0f : 0.0f;
    return std::clamp((distance - m_FadeEndDistance) / span, 0.0f, 1.0f);
}

float GimmickHint::EdgeAlpha() const {
    engine::SpriteRenderer* renderer = m_SpriteRenderer.Get();
    const engine::Camera* camera = engine::Camera::Main();
    if (renderer == nullptr || camera == nullptr || m_EdgeFade <= 0.0f)
        return 1.0f;
    const engine::Camera::Projection view = camera->CurrentProjection();
    const std::optional<engine::Rect> drawn = view.WorldBoundsToScreenRect(renderer->WorldBounds());
    if (!drawn)
        return 0.0f;
    const engine::Rect& screen = view.pixels;
    const float margin = std::min({drawn->x - screen.x, drawn->y - screen.y,
                                   screen.x + screen.width - (drawn->x + drawn->width),
                                   screen.y + screen.height - (drawn->y + drawn->height)});
    const float span = m_EdgeFade * screen.height;
    return std::clamp((margin - span / 3.0f) / span, 0.0f, 1.0f);
}

void GimmickHint::OnLateUpdate() {
    engine::SpriteRenderer* renderer = m_SpriteRenderer.Get();
    const Player* player = Player::FindInstance();
    if (renderer == nullptr || player == nullptr)
        return;
    const engine::Transform& t = GetTransform();
    const float ahead = glm::dot(t.Position() - player->GetTransform().Position(), t.Forward());
    engine::Rgba32 color = renderer->Color();
    const float near = AlphaAt(ahead);
    // The edge is looked at only while the distance leaves anything to show.
    color.a = static_cast<std::uint8_t>(255.0f * (near > 0.0f ? std::min(near, EdgeAlpha()) : 0.0f) + 0.5f);
    renderer->SetColor(color);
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

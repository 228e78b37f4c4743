#include "game/player/PlayerModel.h"

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "game/player/PlayerAnimator.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(PlayerModel)

void PlayerModel::VisitFields(engine::FieldVisitor& v) {
    engine::Component::VisitFields(v);
    v("m_Renderers", m_Renderers);
    v("m_Animatable", m_Animatable);
}

void PlayerModel::OnCreate() {
    // The two fields are filled independently: renderers listed in the data are kept as they are,
    // even when the animator still has to be searched for.
    if (m_Renderers.empty()) {
        for (engine::Renderer* renderer : GetComponentsInChildren<engine::Renderer>(true))
            m_Renderers.emplace_back(renderer);
    }
    if (!m_Animatable)
        m_Animatable = GetComponentInChildren<PlayerAnimator>(true);
}

void PlayerModel::SetVisible(bool isVisible) {
    // A change of look asks every model of every force; most are hidden already. Only this
    // model shows or hides its renderers, so a model already so is left alone.
    if (m_Shown.has_value() && *m_Shown == isVisible)
        return;
    m_Shown = isVisible;
    for (const auto& renderer : m_Renderers) {
        if (engine::Renderer* r = renderer.Get())
            r->SetEnabled(isVisible);
    }
    // Hidden, its motion runs on without posing the bones nobody sees.
    if (PlayerAnimator* animatable = m_Animatable.Get())
        if (engine::Animator* animator = animatable->Animator())
            animator->SetCulled(!isVisible);
}

}  // namespace forcerun

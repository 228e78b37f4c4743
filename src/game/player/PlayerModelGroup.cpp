/*
 * Holds the models of one group and passes visibility, motions and parameters on to them. Empty
 * entries are passed over but keep their index, so the remaining models do not shift. Motions go
 * to hidden models as well, which keeps them in step with the one on show.
 */
#include "game/player/PlayerModelGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/player/PlayerModel.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(PlayerModelGroup)

void PlayerModelGroup::VisitFields(engine::FieldVisitor& v) {
    engine::Component::VisitFields(v);
    v("m_Models", m_Models);
}

void PlayerModelGroup::OnCreate() {
    if (!m_Models.empty())
        return;
    const engine::SceneObject& self = GetSceneObject();
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        // Children without a PlayerModel take no index: if the second of three children has none,
        // the third becomes model 1.
        if (auto* model = self.Child(i).GetComponent<PlayerModel>())
            m_Models.emplace_back(model);
    }
}

void PlayerModelGroup::Visible(int modelIndex) {
    for (std::size_t i = 0; i < m_Models.size(); ++i) {
        // The sign is tested before the cast, so a negative index matches no model and hides them
        // all.
        if (PlayerModel* model = m_Models[i].Get())
            model->SetVisible(modelIndex >= 0 && static_cast<std::size_t>(modelIndex) == i);
    }
}

void PlayerModelGroup::Invisible() {
    for (const auto& ref : m_Models) {
        if (PlayerModel* model = ref.Get())
            model->SetVisible(false);
    }
}

void PlayerModelGroup::SetMotion(PlayerAnimator::State state, float duration) {
    for (const auto& ref : m_Models) {
        PlayerModel* model = ref.Get();
        // Each animator drops repeats by its own memory, so one that already has this state is not
        // restarted.
        if (PlayerAnimator* animator = model != nullptr ? model->Animatable() : nullptr)
            animator->SetState(state, duration);
    }
}

void PlayerModelGroup::SetParam(PlayerAnimator::FloatParam param, float value) {
    for (const auto& ref : m_Models) {
        PlayerModel* model = ref.Get();
        if (PlayerAnimator* animator = model != nullptr ? model->Animatable() : nullptr)
            animator->SetFloat(param, value);
    }
}

}  // namespace forcerun

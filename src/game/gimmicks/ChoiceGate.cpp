#include "game/gimmicks/ChoiceGate.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/player/Player.h"
#include "services/EffectManager.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(ChoiceGate)

void ChoiceGate::Init(int instanceCount) {
    // A second Init renumbers the doorways but must not make them report twice.
    Dispose();
    for (const auto& gate : m_Gates) {
        if (GrowGate* g = gate.Get()) {
            g->Init(instanceCount);
            g->OnUsedEffectAction.Add(this, &ChoiceGate::OnUsedEffect);
        }
    }
    m_IsListening = true;
}

void ChoiceGate::Dispose() {
    if (!m_IsListening)
        return;
    for (const auto& gate : m_Gates)
        if (GrowGate* g = gate.Get())
            g->OnUsedEffectAction.Remove(this, &ChoiceGate::OnUsedEffect);
    m_IsListening = false;
}

void ChoiceGate::OnUsedEffect() {
    m_IsUsed = true;
    Player* player = nullptr;
    for (const auto& gate : m_Gates) {
        if (GrowGate* g = gate.Get()) {
            if (player == nullptr && g->UsedBy() != nullptr)
                player = g->UsedBy()->GetComponent<Player>();
            g->SetUsed(true);
            g->GetSceneObject().SetActive(false);
        }
    }
    PlaySuccessEffects();
    // A used gate is the passed gimmick: its success reactions (the breakable panes of a gate
    // template's wall) hear of it here, with the character that ran through. Nothing else in the
    // game reports a gimmick's success, and a pane the character crashes through is what shatters.
    if (player != nullptr) {
        player->OnPassGate();
        for (IReactivableSuccess* success : GetSceneObject().GetComponentsInChildren<IReactivableSuccess>())
            success->OnSuccess(*player);
    }
}

void ChoiceGate::PlaySuccessEffects() {
    EffectManager* effects = EffectManager::Instance();
    if (effects == nullptr)
        return;  // logged by Instance; the gate is closed all the same
    for (const auto& node : m_EffectPositions) {
        engine::SceneObject* at = node.Get();
        if (at == nullptr)
            continue;
        engine::Transform& t = at->GetTransform();
        if (Effect* effect = effects->PlayEffect(EffectParam::EffectType::GimmickSuccess, t.Position(),
                                                 &GetSceneObject(), 0.0f))
            effect->GetTransform().SetRotation(t.Rotation());
    }
}

}  // namespace forcerun

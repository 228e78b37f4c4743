#pragma once
// The root of a gate: its doorways and the nodes where the success effect plays. The first doorway
// the character runs through uses the whole gate up, so a gate applies one force at most.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/GameInterfaces.h"
#include "game/gimmicks/GrowGate.h"

#include <vector>

namespace forcerun {

class ChoiceGate : public engine::Component, public IDisposable {
public:
    /// Numbers every doorway with the gate's number and listens to them.
    void Init(int instanceCount);
    /// Stops listening to the doorways.
    void Dispose() override;
    /// A doorway was used: closes and hides every doorway, plays the success effects and tells the
    /// gate's success reactions, with the character that used the doorway.
    void OnUsedEffect();

    const std::vector<engine::Ref<GrowGate>>& Gates() const { return m_Gates; }
    bool IsUsed() const { return m_IsUsed; }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_Gates", m_Gates);
        v("m_EffectPositions", m_EffectPositions);
    }

private:
    void PlaySuccessEffects();

    std::vector<engine::Ref<GrowGate>> m_Gates;
    std::vector<engine::Ref<engine::SceneObject>> m_EffectPositions;
    bool m_IsListening = false;
    bool m_IsUsed = false;
};

}  // namespace forcerun

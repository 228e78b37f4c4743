#pragma once
// A marker on the course: whatever animatable runs into its trigger volume is set to m_State.

#include "engine/core/Component.h"
#include "game/player/PlayerAnimator.h"

namespace forcerun {

class AnimationChangePoint : public engine::Component {
public:
    PlayerAnimator::State State() const { return m_State; }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_State", m_State);
    }

protected:
    /// An entering collider whose object carries an IAnimatable is set to m_State; others are
    /// ignored.
    void OnTriggerEnter(engine::Collider& other) override;

private:
    PlayerAnimator::State m_State = PlayerAnimator::State::Idle;
};

}  // namespace forcerun

#pragma once
// Beside the goal's trigger volume: tells whatever enters it that it has reached the goal.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace forcerun {

class CourseGoalEnterObserver : public engine::Component {
public:
    engine::SceneObject* EndPoint() const { return m_EndPoint.Get(); }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_EndPoint", m_EndPoint);
    }

protected:
    /// Every entering collider whose object carries an IReactivableGoalEnter is told, every time;
    /// ignoring repeats is the receiver's business.
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Ref<engine::SceneObject> m_EndPoint;
};

}  // namespace forcerun

#pragma once
// A constant spin, for scenery and floating pickups: runs on its own every frame.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace forcerun {

namespace Common {

class Rotator : public engine::Component {
public:
    /// Degrees a second about the node's own axes, as Euler angles.
    const engine::Vec3& Angle() const { return m_Angle; }
    void SetAngle(const engine::Vec3& angle) { m_Angle = angle; }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_Angle", m_Angle);
    }

protected:
    void OnUpdate() override;

private:
    engine::Vec3 m_Angle{0.0f};
};

}  // namespace Common

}  // namespace forcerun

#pragma once
// One camera view (assets/params/Camera*.json): the field of view, where the camera node sits in
// the rig, how the rig turns against the target and how tightly it follows. The controller
// listens to OnValueChanged, so editing a view while the game runs snaps the rig to it.

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/ParamAsset.h"

namespace forcerun {

class CameraParam : public engine::ParamAsset {
public:
    /// Vertical field of view in degrees.
    float FOV() const { return m_FOV; }
    void SetFOV(float fov) { Change(m_FOV, fov); }
    /// The camera node's local position inside the rig.
    const engine::Vec3& Position() const { return m_Position; }
    void SetPosition(const engine::Vec3& position) { Change(m_Position, position); }
    /// Euler degrees of the rig relative to the target's rotation.
    const engine::Vec3& Rotation() const { return m_Rotation; }
    void SetRotation(const engine::Vec3& rotation) { Change(m_Rotation, rotation); }
    /// Euler degrees of the camera node inside the rig.
    const engine::Vec3& SelfRotation() const { return m_SelfRotation; }
    void SetSelfRotation(const engine::Vec3& rotation) { Change(m_SelfRotation, rotation); }
    /// Share of the remaining distance to the target the rig covers each frame; read clamped to
    /// [0, 1] (1 sticks to the target, 0 stands still).
    float FollowSpeed() const { return m_FollowSpeed; }
    void SetFollowSpeed(float speed) { Change(m_FollowSpeed, speed); }

    /// Raises OnValueChanged without changing anything.
    void Apply() { OnValueChanged.Invoke(); }

    engine::Event<> OnValueChanged;

    void VisitFields(engine::FieldVisitor& v) override {
        engine::ParamAsset::VisitFields(v);
        v("m_FOV", m_FOV);
        v("m_Position", m_Position);
        v("m_Rotation", m_Rotation);
        v("m_SelfRotation", m_SelfRotation);
        v("m_FollowSpeed", m_FollowSpeed);
    }

protected:
    /// A reload or a tool changed the values: the camera takes the view again.
    void OnValuesChanged() override { OnValueChanged.Invoke(); }

private:
    template <class T>
    void Change(T& field, const T& value) {
        field = value;
        OnValueChanged.Invoke();
    }

    float m_FOV = 60.0f;
    engine::Vec3 m_Position{0.0f};
    engine::Vec3 m_Rotation{0.0f};
    engine::Vec3 m_SelfRotation{0.0f};
    float m_FollowSpeed = 1.0f;
};

}  // namespace forcerun

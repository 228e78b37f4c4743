#pragma once
// One camera view (assets/params/Camera*.json): the field of view, where the camera node sits in
// the rig (or that it frames its subjects instead), how it backs off as the character grows, how
// the rig turns against the target and how tightly it follows. The controller
// listens to OnValueChanged, so editing a view while the game runs snaps the rig to it.

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/ParamAsset.h"
#include "engine/render/Camera.h"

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

    /// With it, the camera node's place is worked out every frame instead of read from Position:
    /// looking the view's way, it stands as near as it can with every subject (the runner, and
    /// in the goal views the boss) inside FrameArea of the screen's safe area.
    bool FrameSubjects() const { return m_FrameSubjects; }
    void SetFrameSubjects(bool frame) { Change(m_FrameSubjects, frame); }
    /// The part of the safe area a framing view keeps its subjects in, as shares of its width and
    /// height from its bottom-left corner: room to spare at the edges, and clear of what a
    /// screen shows over the view (the result's picture above, its button below).
    const engine::Rect& FrameArea() const { return m_FrameArea; }
    void SetFrameArea(const engine::Rect& area) { Change(m_FrameArea, area); }
    /// Height (world units) of the followed character at which Position holds; 0 turns the
    /// pull-back off.
    float GrowthReferenceHeight() const { return m_GrowthReferenceHeight; }
    void SetGrowthReferenceHeight(float height) { Change(m_GrowthReferenceHeight, height); }
    /// Added to Position for each world unit the character stands taller than the reference, so
    /// a grown model does not hide the road ahead (back and up: negative z, positive y).
    const engine::Vec3& GrowthOffset() const { return m_GrowthOffset; }
    void SetGrowthOffset(const engine::Vec3& offset) { Change(m_GrowthOffset, offset); }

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
        v("m_FrameSubjects", m_FrameSubjects);
        v("m_FrameArea", m_FrameArea);
        v("m_GrowthReferenceHeight", m_GrowthReferenceHeight);
        v("m_GrowthOffset", m_GrowthOffset);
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
    bool m_FrameSubjects = false;
    engine::Rect m_FrameArea{0.08f, 0.08f, 0.84f, 0.84f};
    float m_GrowthReferenceHeight = 0.0f;
    engine::Vec3 m_GrowthOffset{0.0f};
};

}  // namespace forcerun

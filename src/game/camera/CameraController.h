#pragma once
// The following camera: a rig node that follows the target's position (smoothed by the view's
// FollowSpeed) and rotation, with the camera node as its child at the view's local offset and
// rotation. It runs after every per-frame update of the game, so it sees where the character
// ended up this frame. A cross-fade blends view and/or target linearly over a time; a shake
// jitters the camera node and pulses the chromatic aberration.
//
// A view may frame its subjects (the target, and those SetSubjects names: the boss at the goal)
// instead of standing at a fixed offset, and may back off as the target grows. Once placed, the
// camera has its OcclusionFader clear the sight lines to the subjects, in every view and blend.

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/camera/CameraParam.h"
#include "game/camera/CameraSubjects.h"

#include <memory>
#include <vector>

namespace engine {
class Camera;
class ChromaticAberration;
class PostProcessProfile;
class PostProcessVolume;
class SceneObject;
}  // namespace engine

namespace forcerun {

class OcclusionFader;

class CameraController : public engine::Component {
public:
    /// Follows `followTarget` from now on and snaps the rig to it.
    void SetFollowTargetTransform(engine::SceneObject* followTarget);
    /// Snaps the rig to the current view and target.
    void Init() { OnValueChangedCamera(); }

    /// Fades to `cameraParam` over `duration` seconds, following the same target.
    void CrossFadeParam(std::shared_ptr<CameraParam> cameraParam, float duration);
    /// Fades to `followTarget` over `duration` seconds, in the same view.
    void CrossFadeTarget(engine::SceneObject* followTarget, float duration);
    /// Fades to both. A call while a fade runs replaces it; the new one starts from the values
    /// of the view still current. A duration of 0 or less never runs, so nothing is adopted.
    void CrossFadeParamAndTarget(std::shared_ptr<CameraParam> cameraParam, engine::SceneObject* followTarget,
                                 float duration);

    /// Jitters the camera node by up to `magnitude` units sideways and up for `duration`
    /// seconds, with the chromatic aberration at 0.5 meanwhile. A new shake replaces a running one.
    void Shake(float duration, float magnitude);

    /// Who besides the follow target the camera keeps in sight (and, in a framing view, in frame).
    void SetSubjects(const std::vector<engine::SceneObject*>& subjects);
    /// Everyone kept in sight now: the target first.
    CameraSubjects& Subjects() { return m_Subjects; }
    OcclusionFader* GetOcclusionFader() const;
    void SetOcclusionFader(OcclusionFader* fader);

    /// Places the rig on the current target in the current view; nothing without a target.
    void OnValueChangedCamera();

    const std::shared_ptr<CameraParam>& GetCameraParam() const { return m_CameraParam; }
    void SetCameraParam(std::shared_ptr<CameraParam> cameraParam);
    engine::SceneObject* FollowTarget() const { return m_FollowTargetTransform.Get(); }
    bool IsCrossFading() const { return m_CrossFadeDuration > 0.0f; }
    const std::shared_ptr<CameraParam>& NextCameraParam() const { return m_NextCameraParam; }
    const engine::Vec3& ShakeOffset() const { return m_ShakeOffset; }

    void SetRig(engine::SceneObject* parent, engine::SceneObject* camera, engine::Camera* cameraComponent,
                engine::PostProcessVolume* volume);

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnLateUpdate() override;

private:
    void Listen(bool listen);
    engine::Coroutine ShakeRoutine(float duration, float magnitude);
    void SetChromaticAberration(float intensity);
    void LookUpChromaticAberration();
    void KeepScenePlacement();

    /// A framing view's camera place, kept from frame to frame so it eases like the rig does.
    struct Framed {
        bool valid = false;
        engine::Vec3 local{0.0f};
    };
    void UpdateSubjects();
    void UpdateTargetHeight(float follow, bool snap);
    /// Where `view` puts the camera node inside a rig at `rigPosition` turned by `rigRotation`.
    engine::Vec3 ViewLocalPosition(const CameraParam& view, const engine::Vec3& rigPosition,
                                   const engine::Quat& rigRotation, float fov, float follow, bool snap,
                                   Framed& framed);
    void ClearSight();

    std::shared_ptr<CameraParam> m_CameraParam;
    engine::Ref<engine::SceneObject> m_CameraParentTransform;
    engine::Ref<engine::SceneObject> m_CameraTransform;
    engine::Ref<engine::Camera> m_Camera;
    engine::Ref<engine::PostProcessVolume> m_Volume;
    engine::Ref<engine::SceneObject> m_FollowTargetTransform;
    engine::Ref<OcclusionFader> m_OcclusionFader;
    // Runtime state, never copied.
    std::vector<engine::Ref<engine::SceneObject>> m_OtherSubjects;
    CameraSubjects m_Subjects;
    Framed m_Framed;
    Framed m_NextFramed;
    // The target's height, eased with the view's follow speed (a new model pops up at once).
    float m_TargetHeight = 0.0f;
    bool m_HasTargetHeight = false;
    std::shared_ptr<CameraParam> m_NextCameraParam;
    engine::Ref<engine::SceneObject> m_NextFollowTargetTransform;
    float m_CrossFadeDuration = 0.0f;
    float m_CrossFadeElapsedTime = 0.0f;
    engine::Vec3 m_FollowTargetPosition{0.0f};
    engine::Quat m_FollowTargetRotation = engine::math::Identity();
    // Until a target has been seen, the rig stays where the scene placed it (rather than being
    // pulled to the origin by a placement nobody gave).
    bool m_HasFollowPlacement = false;
    engine::Vec3 m_CameraLocalPosition{0.0f};
    engine::CoroutineHandle m_ShakeRoutine;
    engine::Vec3 m_ShakeOffset{0.0f};
    // The profile's effect, looked up at start; it lives inside the (shared) profile held here.
    std::shared_ptr<engine::PostProcessProfile> m_Profile;
    engine::ChromaticAberration* m_ChromaticAberration = nullptr;
    // The param the controller listens to: OnDisable must unsubscribe from the same one.
    std::shared_ptr<CameraParam> m_ListenedParam;
    bool m_ReportedMissingRig = false;
};

}  // namespace forcerun

#pragma once
// The following camera: a rig node that follows the target's position (smoothed by the view's
// FollowSpeed) and rotation, with the camera node as its child at the view's local offset and
// rotation. It runs after every per-frame update of the game, so it sees where the character
// ended up this frame. A cross-fade blends view and/or target linearly over a time; a shake
// jitters the camera node and pulses the chromatic aberration.

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/camera/CameraParam.h"

#include <memory>

namespace engine {
class Camera;
class ChromaticAberration;
class PostProcessProfile;
class PostProcessVolume;
class SceneObject;
}  // namespace engine

namespace forcerun {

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

    std::shared_ptr<CameraParam> m_CameraParam;
    engine::Ref<engine::SceneObject> m_CameraParentTransform;
    engine::Ref<engine::SceneObject> m_CameraTransform;
    engine::Ref<engine::Camera> m_Camera;
    engine::Ref<engine::PostProcessVolume> m_Volume;
    engine::Ref<engine::SceneObject> m_FollowTargetTransform;
    // Runtime state, never copied.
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

#include "game/camera/CameraController.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcess.h"
#include "game/camera/OcclusionFader.h"
#include "game/camera/SubjectFraming.h"

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(CameraController)

namespace {

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

engine::Vec3 Lerp(const engine::Vec3& a, const engine::Vec3& b, float t) {
    return a + (b - a) * t;
}

/// Normalised linear blend, taking the short way round as a rotation blend should.
engine::Quat Nlerp(const engine::Quat& a, const engine::Quat& b, float t) {
    // A quaternion and its negative are the same rotation; a negative dot product means the blend
    // would go the long way round, so one end is flipped.
    const engine::Quat to = glm::dot(a, b) < 0.0f ? -b : b;
    const engine::Quat blended(a.w + (to.w - a.w) * t, a.x + (to.x - a.x) * t, a.y + (to.y - a.y) * t,
                               a.z + (to.z - a.z) * t);
    // Blending linearly shortens the quaternion, down to about 0.71 at worst for unit inputs.
    // After the flip above it cannot reach zero, so there is always a length to divide by.
    return glm::normalize(blended);
}

}  // namespace

void CameraController::VisitFields(engine::FieldVisitor& v) {
    engine::Component::VisitFields(v);
    v("m_CameraParam", m_CameraParam);
    v("m_CameraParentTransform", m_CameraParentTransform);
    v("m_CameraTransform", m_CameraTransform);
    v("m_Camera", m_Camera);
    v("m_Volume", m_Volume);
    v("m_FollowTargetTransform", m_FollowTargetTransform);
    v("m_OcclusionFader", m_OcclusionFader);
}

OcclusionFader* CameraController::GetOcclusionFader() const {
    return m_OcclusionFader.Get();
}

void CameraController::SetOcclusionFader(OcclusionFader* fader) {
    m_OcclusionFader.Reset(fader);
}

void CameraController::SetSubjects(const std::vector<engine::SceneObject*>& subjects) {
    m_OtherSubjects.clear();
    for (engine::SceneObject* subject : subjects)
        m_OtherSubjects.emplace_back(subject);
    UpdateSubjects();
}

void CameraController::UpdateSubjects() {
    std::vector<engine::SceneObject*> all{m_FollowTargetTransform.Get()};
    if (m_CrossFadeDuration > 0.0f && m_NextFollowTargetTransform.Get() != m_FollowTargetTransform.Get())
        all.push_back(m_NextFollowTargetTransform.Get());
    for (const auto& subject : m_OtherSubjects)
        if (std::find(all.begin(), all.end(), subject.Get()) == all.end())
            all.push_back(subject.Get());
    m_Subjects.Set(std::move(all));
}

void CameraController::UpdateTargetHeight(float follow, bool snap) {
    // Subject 0 is the target whenever one is set.
    if (m_FollowTargetTransform.Get() == nullptr || m_Subjects.Count() == 0)
        return;
    const auto box = m_Subjects.BoundsOf(0);
    if (!box)
        return;
    const float height = box->extents.y * 2.0f;
    if (snap || !m_HasTargetHeight)
        m_TargetHeight = height;
    else
        m_TargetHeight += (height - m_TargetHeight) * follow;
    m_HasTargetHeight = true;
}

engine::Vec3 CameraController::ViewLocalPosition(const CameraParam& view, const engine::Vec3& rigPosition,
                                                 const engine::Quat& rigRotation, float fov, float follow,
                                                 bool snap, Framed& framed) {
    const engine::Camera* camera = m_Camera.Get();
    if (!view.FrameSubjects() || camera == nullptr) {
        const float grown = view.GrowthReferenceHeight() > 0.0f && m_HasTargetHeight
                                ? std::max(0.0f, m_TargetHeight - view.GrowthReferenceHeight())
                                : 0.0f;
        return view.Position() + view.GrowthOffset() * grown;
    }
    std::vector<engine::Bounds> boxes;
    for (std::size_t i = 0; i < m_Subjects.Count(); ++i)
        if (const auto box = m_Subjects.BoundsOf(i))
            boxes.push_back(*box);
    const engine::Quat self = engine::math::FromEulerDegrees(view.SelfRotation());
    const engine::Quat rotation = rigRotation * self;
    const auto fit = FitCamera(boxes, rotation, rigPosition,
                               SafeAreaWindow(*camera, fov, view.FrameArea()), camera->NearClipPlane());
    if (!fit)
        return framed.valid ? framed.local : view.Position();
    const engine::Vec3 local = self * *fit;
    if (snap || !framed.valid) {
        framed.local = local;
    } else {
        // Eased like the rig, but never so far behind that a subject leaves the safe area.
        framed.local += (local - framed.local) * follow;
        if (!ShowsInside(boxes, rotation, rigPosition + rigRotation * framed.local,
                         SafeAreaWindow(*camera, fov, engine::Rect{})))
            framed.local = local;
    }
    framed.valid = true;
    return framed.local;
}

void CameraController::ClearSight() {
    OcclusionFader* fader = m_OcclusionFader.Get();
    if (fader == nullptr || !fader->IsActiveAndEnabled())
        return;
    const engine::SceneObject* eye = m_CameraTransform ? m_CameraTransform.Get() : m_CameraParentTransform.Get();
    if (eye != nullptr)
        fader->ManagedUpdate(eye->GetTransform().Position(), m_Subjects, engine::Time::DeltaTime());
}

void CameraController::SetRig(engine::SceneObject* parent, engine::SceneObject* camera,
                              engine::Camera* cameraComponent, engine::PostProcessVolume* volume) {
    m_CameraParentTransform.Reset(parent);
    m_CameraTransform.Reset(camera);
    m_Camera.Reset(cameraComponent);
    m_Volume.Reset(volume);
    // The effect and the resting offset are both derived from the references just replaced, so
    // they are read again here.
    LookUpChromaticAberration();
    KeepScenePlacement();
}

// Only the listener changes over here. No snap follows, so the offset and field of view stay until
// the next snap or fade.
void CameraController::SetCameraParam(std::shared_ptr<CameraParam> cameraParam) {
    Listen(false);
    m_CameraParam = std::move(cameraParam);
    if (IsActiveAndEnabled())
        Listen(true);
}

// m_ListenedParam remembers which view was subscribed to, so the listener is taken off the right
// one even after m_CameraParam has been replaced. Removing before adding also means repeated calls
// leave a single listener.
void CameraController::Listen(bool listen) {
    if (m_ListenedParam) {
        m_ListenedParam->OnValueChanged.Remove(this, &CameraController::OnValueChangedCamera);
        m_ListenedParam.reset();
    }
    if (listen && m_CameraParam) {
        m_ListenedParam = m_CameraParam;
        m_ListenedParam->OnValueChanged.Add(this, &CameraController::OnValueChangedCamera);
    }
}

void CameraController::OnEnable() {
    Listen(true);
}

void CameraController::OnDisable() {
    Listen(false);
}

// Repeats the end of SetRig for a rig whose references were filled in as fields, without that
// call.
void CameraController::OnStart() {
    LookUpChromaticAberration();
    KeepScenePlacement();
}

void CameraController::KeepScenePlacement() {
    // Until the first snap the camera node keeps the offset the scene gave it (the shake adds to
    // it); otherwise a camera without a target would drop to the rig's origin.
    if (!m_HasFollowPlacement && m_CameraTransform)
        m_CameraLocalPosition = m_CameraTransform->GetTransform().LocalPosition();
}

void CameraController::LookUpChromaticAberration() {
    // A volume without the effect shakes without the pulse.
    engine::PostProcessVolume* volume = m_Volume.Get();
    m_Profile = volume != nullptr ? volume->Profile() : nullptr;
    m_ChromaticAberration = m_Profile ? m_Profile->TryGetChromaticAberration() : nullptr;
}

void CameraController::SetFollowTargetTransform(engine::SceneObject* followTarget) {
    if (followTarget == nullptr)
        engine::Log::Warning("CameraController '{}': no follow target given; the camera stays where it is",
                             GetSceneObject().Path());
    // With a null target the snap returns early, but the last known placement is kept, and
    // OnLateUpdate goes on easing towards it.
    m_FollowTargetTransform.Reset(followTarget);
    OnValueChangedCamera();
}

void CameraController::OnValueChangedCamera() {
    engine::SceneObject* target = m_FollowTargetTransform.Get();
    const CameraParam* view = m_CameraParam.get();
    if (target == nullptr || view == nullptr)
        return;
    engine::SceneObject* rig = m_CameraParentTransform.Get();
    if (rig == nullptr) {
        if (!m_ReportedMissingRig)
            engine::Log::Error("CameraController '{}' has no m_CameraParentTransform: set the rig node",
                               GetSceneObject().Path());
        m_ReportedMissingRig = true;
        return;
    }
    if (engine::Camera* camera = m_Camera.Get())
        camera->SetFieldOfView(view->FOV());
    const engine::Transform& t = target->GetTransform();
    m_FollowTargetPosition = t.Position();
    m_FollowTargetRotation = t.Rotation();
    m_HasFollowPlacement = true;
    const engine::Quat rigRotation = m_FollowTargetRotation * engine::math::FromEulerDegrees(view->Rotation());
    rig->GetTransform().SetPositionAndRotation(m_FollowTargetPosition, rigRotation);
    UpdateSubjects();
    m_Subjects.Remeasure();
    UpdateTargetHeight(1.0f, true);
    m_CameraLocalPosition =
        ViewLocalPosition(*view, m_FollowTargetPosition, rigRotation, view->FOV(), 1.0f, true, m_Framed);
    if (engine::SceneObject* node = m_CameraTransform.Get()) {
        node->GetTransform().SetLocalPosition(m_CameraLocalPosition);
        node->GetTransform().SetLocalRotation(engine::math::FromEulerDegrees(view->SelfRotation()));
    }
}

void CameraController::CrossFadeParam(std::shared_ptr<CameraParam> cameraParam, float duration) {
    CrossFadeParamAndTarget(std::move(cameraParam), m_FollowTargetTransform.Get(), duration);
}

void CameraController::CrossFadeTarget(engine::SceneObject* followTarget, float duration) {
    CrossFadeParamAndTarget(m_CameraParam, followTarget, duration);
}

void CameraController::CrossFadeParamAndTarget(std::shared_ptr<CameraParam> cameraParam,
                                               engine::SceneObject* followTarget, float duration) {
    if (!cameraParam) {
        // Fading into no view would leave the camera without one at the end.
        engine::Log::Error("CameraController '{}': cross-fade to no view ignored", GetSceneObject().Path());
        return;
    }
    m_NextCameraParam = std::move(cameraParam);
    m_NextFollowTargetTransform.Reset(followTarget);
    m_CrossFadeDuration = duration;
    m_CrossFadeElapsedTime = 0.0f;
    m_NextFramed = Framed{};
}

void CameraController::OnLateUpdate() {
    engine::SceneObject* rigObject = m_CameraParentTransform.Get();
    const CameraParam* view = m_CameraParam.get();
    if (rigObject == nullptr || view == nullptr)
        return;
    engine::Transform& rig = rigObject->GetTransform();
    engine::Transform* node = m_CameraTransform ? &m_CameraTransform->GetTransform() : nullptr;
    engine::Camera* camera = m_Camera.Get();

    if (engine::SceneObject* target = m_FollowTargetTransform.Get()) {
        m_FollowTargetPosition = target->GetTransform().Position();
        m_FollowTargetRotation = target->GetTransform().Rotation();
        m_HasFollowPlacement = true;
    }
    UpdateSubjects();

    if (m_CrossFadeDuration <= 0.0f) {
        const float f = Clamp01(view->FollowSpeed());
        if (m_HasFollowPlacement)
            rig.SetPositionAndRotation(
                rig.Position() + (m_FollowTargetPosition - rig.Position()) * f,
                m_FollowTargetRotation * engine::math::FromEulerDegrees(view->Rotation()));
        UpdateTargetHeight(f, false);
        if (m_HasFollowPlacement)
            m_CameraLocalPosition = ViewLocalPosition(*view, rig.Position(), rig.Rotation(),
                                                      camera ? camera->FieldOfView() : view->FOV(), f, false,
                                                      m_Framed);
        if (node != nullptr)
            node->SetLocalPosition(m_CameraLocalPosition + m_ShakeOffset);
        ClearSight();
        return;
    }

    const CameraParam& next = *m_NextCameraParam;
    m_CrossFadeElapsedTime += engine::Time::DeltaTime();
    const float t = Clamp01(m_CrossFadeElapsedTime / m_CrossFadeDuration);
    if (engine::SceneObject* nextTarget = m_NextFollowTargetTransform.Get()) {
        // Without a placement of the current target the blend starts at the next one.
        const float blend = m_HasFollowPlacement ? t : 1.0f;
        m_FollowTargetPosition = Lerp(m_FollowTargetPosition, nextTarget->GetTransform().Position(), blend);
        m_FollowTargetRotation = Nlerp(m_FollowTargetRotation, nextTarget->GetTransform().Rotation(), blend);
        m_HasFollowPlacement = true;
    }
    if (camera != nullptr)
        camera->SetFieldOfView(Lerp(view->FOV(), next.FOV(), t));
    const float f = Clamp01(Lerp(view->FollowSpeed(), next.FollowSpeed(), t));
    if (m_HasFollowPlacement) {
        rig.SetPositionAndRotation(rig.Position() + (m_FollowTargetPosition - rig.Position()) * f,
                                   m_FollowTargetRotation * engine::math::FromEulerDegrees(
                                                                Lerp(view->Rotation(), next.Rotation(), t)));
        UpdateTargetHeight(f, false);
        // Each view's own place, worked out in its own turn of the rig, then blended.
        const engine::Vec3 from = ViewLocalPosition(
            *view, rig.Position(), m_FollowTargetRotation * engine::math::FromEulerDegrees(view->Rotation()),
            view->FOV(), Clamp01(view->FollowSpeed()), false, m_Framed);
        const engine::Vec3 to = ViewLocalPosition(
            next, rig.Position(), m_FollowTargetRotation * engine::math::FromEulerDegrees(next.Rotation()),
            next.FOV(), Clamp01(next.FollowSpeed()), false, m_NextFramed);
        m_CameraLocalPosition = Lerp(from, to, t);
    } else {
        m_CameraLocalPosition = Lerp(view->Position(), next.Position(), t);
    }
    if (node != nullptr) {
        node->SetLocalPosition(m_CameraLocalPosition + m_ShakeOffset);
        node->SetLocalRotation(
            engine::math::FromEulerDegrees(Lerp(view->SelfRotation(), next.SelfRotation(), t)));
    }
    ClearSight();
    if (t >= 1.0f) {
        m_CameraParam = m_NextCameraParam;
        Listen(true);  // drops the old view's listener first
        m_FollowTargetTransform = m_NextFollowTargetTransform;
        m_CrossFadeDuration = 0.0f;
        m_Framed = m_NextFramed;
        m_NextFramed = Framed{};
    }
}

void CameraController::Shake(float duration, float magnitude) {
    // The stopped routine leaves its offset and pulse; the new one overwrites both.
    if (m_ShakeRoutine)
        StopCoroutine(m_ShakeRoutine);
    m_ShakeRoutine = StartCoroutine(ShakeRoutine(duration, magnitude));
}

void CameraController::SetChromaticAberration(float intensity) {
    if (m_ChromaticAberration != nullptr)
        m_ChromaticAberration->SetIntensity(intensity);
}

// Each frame replaces the offset with a new random one, x and y separately: magnitude 0.2 keeps
// both between -0.2 and 0.2, and z is left alone. A duration of zero or less skips the loop and
// goes straight to the reset.
engine::Coroutine CameraController::ShakeRoutine(float duration, float magnitude) {
    float elapsed = 0.0f;
    SetChromaticAberration(0.5f);
    while (elapsed < duration) {
        m_ShakeOffset.x = engine::Random::Range(-1.0f, 1.0f) * magnitude;
        m_ShakeOffset.y = engine::Random::Range(-1.0f, 1.0f) * magnitude;
        elapsed += engine::Time::DeltaTime();
        co_await engine::NextFrame{};
    }
    // With the offset back at zero, the next OnLateUpdate returns the camera node to its resting
    // place.
    m_ShakeOffset = engine::Vec3(0.0f);
    SetChromaticAberration(0.0f);
}

}  // namespace forcerun

#include "engine/render/Camera.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/Screen.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

ENGINE_REGISTER_COMPONENT(Camera)

Camera* Camera::Main() {
    const auto& cameras = RenderSystem::Instance().Cameras();
    for (Camera* c : cameras)
        if (c->m_IsMain)
            return c;
    return cameras.empty() ? nullptr : cameras.front();
}

std::vector<Camera*> Camera::AllCameras() {
    // Sorts a copy, since Main depends on the order of RenderSystem's own list; the stable sort
    // keeps that order among equal depths.
    std::vector<Camera*> cameras = RenderSystem::Instance().Cameras();
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->m_Depth < b->m_Depth; });
    return cameras;
}

void Camera::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v("m_FieldOfView", m_FieldOfView);
    v("m_NearClipPlane", m_NearClipPlane);
    v("m_FarClipPlane", m_FarClipPlane);
    v("m_BackgroundColor", m_BackgroundColor);
    v("m_ClearFlags", m_ClearFlags);
    v("m_Viewport", m_Viewport);
    v("m_Depth", m_Depth);
    v("m_CullingMask", m_CullingMask);
    v("m_IsMain", m_IsMain);
}

void Camera::OnEnable() {
    RenderSystem::Instance().AddCamera(*this);
}

void Camera::OnDisable() {
    RenderSystem::Instance().RemoveCamera(*this);
}

Rect Camera::PixelRect(int screenWidth, int screenHeight) const {
    const auto w = static_cast<float>(screenWidth);
    const auto h = static_cast<float>(screenHeight);
    // The viewport is clipped to the screen, as a camera cannot draw outside it.
    const float x0 = std::clamp(m_Viewport.x, 0.0f, 1.0f) * w;
    const float y0 = std::clamp(m_Viewport.y, 0.0f, 1.0f) * h;
    // Both edges are clamped, not the width: x = -0.25 with width 0.5 on an 800-pixel screen gives
    // 0 to 200.
    const float x1 = std::clamp(m_Viewport.x + m_Viewport.width, 0.0f, 1.0f) * w;
    const float y1 = std::clamp(m_Viewport.y + m_Viewport.height, 0.0f, 1.0f) * h;
    return Rect{x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

Rect Camera::PixelRect() const {
    return PixelRect(Screen::Width(), Screen::Height());
}

float Camera::Aspect() const {
    const Rect r = PixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
    // The object's scale does not stretch what the camera sees.
    const Transform& t = GetTransform();
    // The right-hand factor applies first: rotate, then move.
    const Mat4 world = glm::translate(Mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    const float fov = std::clamp(m_FieldOfView, 0.01f, 179.0f);
    const float nearPlane = std::max(m_NearClipPlane, 1e-4f);
    // Keeps far beyond near, as the projection divides by their difference.
    const float farPlane = std::max(m_FarClipPlane, nearPlane * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(fov), aspect > 0.0f ? aspect : 1.0f, nearPlane, farPlane);
}

Mat4 Camera::ProjectionMatrix() const {
    return ProjectionMatrix(Aspect());
}

Camera::Projection Camera::CurrentProjection() const {
    return Projection{ViewMatrix(), ProjectionMatrix(), PixelRect()};
}

Vec3 Camera::Projection::WorldToViewportPoint(const Vec3& world) const {
    const Vec4 viewPoint = view * Vec4(world, 1.0f);
    const Vec4 clip = projection * viewPoint;
    // A point behind the camera mirrors through w < 0; its depth tells callers it is not seen.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return Vec3((clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, viewPoint.z);
}

Vec3 Camera::Projection::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 v = WorldToViewportPoint(world);
    return Vec3(pixels.x + v.x * pixels.width, pixels.y + v.y * pixels.height, v.z);
}

std::optional<Rect> Camera::Projection::WorldBoundsToScreenRect(const Bounds& bounds) const {
    Vec2 lo(std::numeric_limits<float>::max());
    Vec2 hi(std::numeric_limits<float>::lowest());
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p(corner & 1 ? bounds.Max().x : bounds.Min().x, corner & 2 ? bounds.Max().y : bounds.Min().y,
                     corner & 4 ? bounds.Max().z : bounds.Min().z);
        const Vec3 s = WorldToScreenPoint(p);
        if (s.z <= 0.0f)
            return std::nullopt;
        lo = glm::min(lo, Vec2(s));
        hi = glm::max(hi, Vec2(s));
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    return CurrentProjection().WorldToViewportPoint(world);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return CurrentProjection().WorldToScreenPoint(world);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    const Rect r = PixelRect();
    // An empty rectangle has no position to measure, so the point falls on the camera's axis.
    const float ndcX = r.width > 0.0f ? (screen.x - r.x) / r.width * 2.0f - 1.0f : 0.0f;
    const float ndcY = r.height > 0.0f ? (screen.y - r.y) / r.height * 2.0f - 1.0f : 0.0f;
    // The same clamp as in ProjectionMatrix, or the two conversions would disagree. At 60 degrees
    // and depth 10, the top edge lies about 5.77 units above the axis.
    const float tanHalf = std::tan(glm::radians(std::clamp(m_FieldOfView, 0.01f, 179.0f)) * 0.5f);
    const Vec3 view(ndcX * screen.z * tanHalf * Aspect(), ndcY * screen.z * tanHalf, screen.z);
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * view;
}

}  // namespace engine

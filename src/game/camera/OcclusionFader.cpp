#include "game/camera/OcclusionFader.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "game/camera/CameraSubjects.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(OcclusionFader)

using engine::Vec3;

namespace {

/// Squared distance from `p` to the segment a-b.
float SquaredDistanceToSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const Vec3 d = a + ab * t - p;
    return glm::dot(d, d);
}

/// Physics may carry it anywhere (a wall's pieces flying): its sphere cannot be kept.
bool MovesByPhysics(const engine::SceneObject& object) {
    for (const engine::Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent()) {
        const auto* body = t->GetSceneObject().GetComponent<engine::Rigidbody>();
        if (body != nullptr && !body->IsKinematic())
            return true;
    }
    return false;
}

struct Sphere {
    Vec3 centre;
    float radius;
};

Sphere SphereOf(engine::Renderer& renderer) {
    const engine::Bounds box = renderer.WorldBounds();
    return {box.center, glm::length(box.extents)};
}

}  // namespace

bool SegmentMeetsBox(const Vec3& a, const Vec3& b, float radius, const engine::Bounds& localBounds,
                     const engine::Mat4& model) {
    const Vec3 centre = Vec3(model * engine::Vec4(localBounds.center, 1.0f));
    const Vec3 da = a - centre;
    const Vec3 db = b - centre;
    float enter = 0.0f;
    float leave = 1.0f;
    for (int k = 0; k < 3; ++k) {
        const Vec3 column = Vec3(model[k]);
        const float scale = glm::length(column);
        const Vec3 axis = scale > 0.0f ? column / scale : Vec3(0.0f);
        const float half = std::abs(localBounds.extents[k] * scale) + radius;
        const float pa = glm::dot(da, axis);
        const float pb = glm::dot(db, axis);
        const float step = pb - pa;
        if (std::abs(step) < 1e-7f) {
            if (std::abs(pa) > half)
                return false;
            continue;
        }
        float t0 = (-half - pa) / step;
        float t1 = (half - pa) / step;
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave)
            return false;
    }
    return true;
}

void OcclusionFader::VisitFields(engine::FieldVisitor& v) {
    engine::Component::VisitFields(v);
    v("m_FadedAlpha", m_FadedAlpha);
    v("m_FadeOutSpeed", m_FadeOutSpeed);
    v("m_FadeInSpeed", m_FadeInSpeed);
    v("m_SightRadius", m_SightRadius);
    v("m_NearRadius", m_NearRadius);
}

bool OcclusionFader::IsBlocking(const engine::Renderer& renderer) const {
    for (const Scenery& s : m_Scenery)
        if (s.blocking && s.renderer.Get() == &renderer)
            return true;
    return false;
}

void OcclusionFader::OnDisable() {
    RestoreAll();
    m_Scenery.clear();
    m_RenderersVersion = ~std::uint64_t{0};
}

void OcclusionFader::RestoreAll() {
    for (Scenery& s : m_Scenery)
        if (engine::Renderer* renderer = s.renderer.Get())
            renderer->SetFade(1.0f);
}

void OcclusionFader::Rebuild(CameraSubjects& subjects, bool subjectsChanged) {
    // Scenery stands still: a piece still listed keeps the sphere taken when it came, so a frame
    // in which a wall's pieces come pays for them, not for every piece again. The render list
    // numbers its renderers in rising order as they are enabled, and the scenery keeps those
    // numbers in the same order (leaving the subjects out), so one walk down both number lists
    // matches them: an entry whose number the list no longer has has left it. A fade under way
    // carries over; what left the list (disabled, now a subject) shows whole again.
    std::vector<Scenery>& next = m_NextScenery;
    next.clear();
    const engine::RenderSystem& system = engine::RenderSystem::Instance();
    const auto& renderers = system.Renderers();
    const auto& serials = system.RendererSerials();
    next.reserve(renderers.size());
    std::size_t old = subjectsChanged ? m_Scenery.size() : 0;
    if (subjectsChanged)
        RestoreAll();
    const auto leave = [](Scenery& gone) {
        if (engine::Renderer* renderer = gone.renderer.Get())
            renderer->SetFade(1.0f);
    };
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        const std::uint64_t serial = serials[i];
        for (; old < m_Scenery.size() && m_Scenery[old].serial < serial; ++old)
            leave(m_Scenery[old]);
        if (old < m_Scenery.size() && m_Scenery[old].serial == serial) {
            next.push_back(std::move(m_Scenery[old++]));
            continue;
        }
        engine::Renderer* renderer = renderers[i];
        if (subjects.Contains(renderer->GetSceneObject()))
            continue;
        const Sphere sphere = SphereOf(*renderer);
        Scenery s;
        s.renderer.Reset(renderer);
        s.serial = serial;
        s.pivot = sphere.centre;
        s.radius = sphere.radius;
        s.moves = MovesByPhysics(renderer->GetSceneObject());
        s.faded = renderer->Fade() < 1.0f;
        next.push_back(std::move(s));
    }
    for (; old < m_Scenery.size(); ++old)
        leave(m_Scenery[old]);
    m_Scenery.swap(next);
    next.clear();  // the old list's storage serves the next rebuild
}

void OcclusionFader::ManagedUpdate(const Vec3& eye, CameraSubjects& subjects, float dt) {
    const std::uint64_t version = engine::RenderSystem::Instance().RenderersVersion();
    // A subject just added (the boss, as the goal view begins) has its line cleared at once: what
    // stood in the way before was never in the way of anyone the camera watched.
    const bool newSubjects = subjects.Version() != m_SubjectsVersion;
    if (version != m_RenderersVersion || newSubjects) {
        m_RenderersVersion = version;
        m_SubjectsVersion = subjects.Version();
        Rebuild(subjects, newSubjects);
    }

    // One sight line a subject, to the middle of what it shows now.
    Vec3 ends[4];
    std::size_t lines = 0;
    for (std::size_t i = 0; i < subjects.Count() && lines < std::size(ends); ++i)
        if (const auto box = subjects.BoundsOf(i))
            ends[lines++] = box->center;

    const float outStep = newSubjects ? 1.0f : std::max(0.0f, m_FadeOutSpeed) * dt;
    const float inStep = newSubjects ? 1.0f : std::max(0.0f, m_FadeInSpeed) * dt;
    engine::DrawRequest request;
    for (Scenery& s : m_Scenery) {
        engine::Renderer* renderer = nullptr;
        if (s.moves) {
            renderer = s.renderer.Get();
            if (renderer == nullptr)
                continue;
            const Sphere sphere = SphereOf(*renderer);
            s.pivot = sphere.centre;
            s.radius = sphere.radius;
        }
        bool near = false;
        const float nearReach = s.radius + m_NearRadius;
        const Vec3 toEye = s.pivot - eye;
        if (glm::dot(toEye, toEye) <= nearReach * nearReach)
            near = true;
        const float sightReach = s.radius + m_SightRadius;
        for (std::size_t i = 0; !near && i < lines; ++i)
            near = SquaredDistanceToSegment(s.pivot, eye, ends[i]) <= sightReach * sightReach;

        bool blocking = false;
        if (near) {
            if (renderer == nullptr)
                renderer = s.renderer.Get();
            if (renderer != nullptr && renderer->GetDrawRequest(request) && request.mesh != nullptr) {
                const engine::Bounds& local = request.mesh->LocalBounds();
                blocking = SegmentMeetsBox(eye, eye, m_NearRadius, local, request.model);
                for (std::size_t i = 0; !blocking && i < lines; ++i)
                    blocking = SegmentMeetsBox(eye, ends[i], m_SightRadius, local, request.model);
            }
        }
        s.blocking = blocking;
        if (!blocking && !s.faded)
            continue;
        if (renderer == nullptr)
            renderer = s.renderer.Get();
        if (renderer == nullptr)
            continue;
        const float target = blocking ? std::clamp(m_FadedAlpha, 0.0f, 1.0f) : 1.0f;
        const float fade = renderer->Fade();
        const float moved = fade < target   ? std::min(target, fade + inStep)
                            : blocking && newSubjects ? target
                                                      : std::max(target, fade - outStep);
        renderer->SetFade(moved);
        s.faded = moved < 1.0f;
    }
}

}  // namespace forcerun

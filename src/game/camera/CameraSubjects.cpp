#include "game/camera/CameraSubjects.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

#include <glm/common.hpp>

namespace forcerun {

engine::Bounds Encapsulate(const engine::Bounds& a, const engine::Bounds& b) {
    const engine::Vec3 lo = glm::min(a.Min(), b.Min());
    const engine::Vec3 hi = glm::max(a.Max(), b.Max());
    return engine::Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void CameraSubjects::Set(std::vector<engine::SceneObject*> subjects) {
    std::vector<engine::Ref<engine::SceneObject>> next;
    for (engine::SceneObject* subject : subjects)
        if (subject != nullptr)
            next.emplace_back(subject);
    bool same = next.size() == m_Subjects.size();
    for (std::size_t i = 0; same && i < next.size(); ++i)
        same = next[i].Get() == m_Subjects[i].Get();
    if (same)
        return;
    m_Subjects = std::move(next);
    m_RenderersVersion = ~std::uint64_t{0};
    m_Boxes.clear();
    ++m_Version;
}

bool CameraSubjects::Contains(const engine::SceneObject& object) const {
    for (const auto& subject : m_Subjects) {
        const engine::SceneObject* s = subject.Get();
        if (s != nullptr && (s == &object || object.GetTransform().IsChildOf(s->GetTransform())))
            return true;
    }
    return false;
}

void CameraSubjects::RefreshRenderers() {
    const std::uint64_t version = engine::RenderSystem::Instance().RenderersVersion();
    if (version == m_RenderersVersion && m_Renderers.size() == m_Subjects.size())
        return;
    m_RenderersVersion = version;
    m_Boxes.clear();
    m_Renderers.assign(m_Subjects.size(), {});
    // The render list holds exactly the renderers drawn now; picking a subject's out of it walks
    // up a few parents each, where searching the subject's tree asks every component of every
    // model it carries (a runner holds all its looks).
    for (engine::Renderer* renderer : engine::RenderSystem::Instance().Renderers()) {
        const engine::Transform& at = renderer->GetTransform();
        for (std::size_t i = 0; i < m_Subjects.size(); ++i) {
            const engine::SceneObject* subject = m_Subjects[i].Get();
            if (subject != nullptr && at.IsChildOf(subject->GetTransform())) {
                m_Renderers[i].emplace_back(renderer);
                break;
            }
        }
    }
}

std::optional<engine::Bounds> CameraSubjects::BoundsOf(std::size_t i) {
    RefreshRenderers();
    if (i >= m_Renderers.size())
        return std::nullopt;
    // The camera asks several times a frame (pull-back, framing, sight lines): measured once.
    const int frame = engine::Time::FrameCount();
    if (m_Boxes.size() != m_Renderers.size() || frame != m_BoxesFrame) {
        m_Boxes.assign(m_Renderers.size(), Box{});
        m_BoxesFrame = frame;
    }
    Box& cached = m_Boxes[i];
    if (cached.measured)
        return cached.bounds;
    std::optional<engine::Bounds> box;
    engine::DrawRequest request;
    for (const auto& ref : m_Renderers[i]) {
        engine::Renderer* renderer = ref.Get();
        if (renderer == nullptr || !renderer->IsActiveAndEnabled() || !renderer->GetDrawRequest(request) ||
            request.mesh == nullptr)
            continue;
        const engine::Bounds b = request.mesh->LocalBounds().Transformed(request.model);
        box = box ? Encapsulate(*box, b) : b;
    }
    cached.measured = true;
    cached.bounds = box;
    return box;
}

}  // namespace forcerun

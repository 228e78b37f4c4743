#include "game/camera/CameraSubjects.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

#include <glm/common.hpp>

#include <algorithm>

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
    m_Renderers.clear();  // found afresh for the new set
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
    const engine::RenderSystem& system = engine::RenderSystem::Instance();
    const std::uint64_t version = system.RenderersVersion();
    if (version == m_RenderersVersion && m_Renderers.size() == m_Subjects.size())
        return;
    const bool whole = m_Renderers.size() != m_Subjects.size();  // new subjects: look at every renderer
    m_RenderersVersion = version;
    m_Boxes.clear();
    const auto& renderers = system.Renderers();
    const auto& serials = system.RendererSerials();
    // A subject's renderers that left the list are dropped; the list's numbers rise, so a kept
    // one is found by halving.
    if (whole) {
        m_Renderers.assign(m_Subjects.size(), {});
        m_LastSerial = 0;
    } else {
        for (auto& own : m_Renderers)
            std::erase_if(own, [&serials](const Listed& listed) {
                return !std::binary_search(serials.begin(), serials.end(), listed.serial);
            });
    }
    // Only renderers enabled since the last look can be new to a subject (the list appends them),
    // and placing one walks up its few parents, where searching the subject's tree would ask
    // every component of every model it carries (a runner holds all its looks).
    const auto first = std::upper_bound(serials.begin(), serials.end(), m_LastSerial);
    for (auto at = first; at != serials.end(); ++at) {
        engine::Renderer* renderer = renderers[static_cast<std::size_t>(at - serials.begin())];
        const engine::Transform& placed = renderer->GetTransform();
        for (std::size_t i = 0; i < m_Subjects.size(); ++i) {
            const engine::SceneObject* subject = m_Subjects[i].Get();
            if (subject != nullptr && placed.IsChildOf(subject->GetTransform())) {
                m_Renderers[i].push_back(Listed{engine::Ref<engine::Renderer>(renderer), *at});
                break;
            }
        }
    }
    if (!serials.empty())
        m_LastSerial = std::max(m_LastSerial, serials.back());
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
    for (const Listed& listed : m_Renderers[i]) {
        engine::Renderer* renderer = listed.renderer.Get();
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

#pragma once
// What the camera is about: the runner it follows and, in the goal views, the boss. Their boxes
// come from the renderers they show now, so a grown model, a kick or a boss knocked back is
// framed as it is, not by offsets fixed beforehand.

#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
class Renderer;
class SceneObject;
}  // namespace engine

namespace forcerun {

class CameraSubjects {
public:
    /// The objects to keep in sight, in order; empty refs are skipped.
    void Set(std::vector<engine::SceneObject*> subjects);
    std::size_t Count() const { return m_Subjects.size(); }
    engine::SceneObject* Get(std::size_t i) const { return m_Subjects[i].Get(); }
    /// True when `object` is a subject or lies under one.
    bool Contains(const engine::SceneObject& object) const;
    /// Bumped whenever the set changes, so caches built on it know.
    std::uint64_t Version() const { return m_Version; }

    /// Forgets this frame's boxes: something moved them since (a snap in the middle of a frame).
    void Remeasure() { m_Boxes.clear(); }
    /// The world box around what subject `i` draws this frame; nothing when it draws nothing.
    std::optional<engine::Bounds> BoundsOf(std::size_t i);

private:
    void RefreshRenderers();

    std::vector<engine::Ref<engine::SceneObject>> m_Subjects;
    // Each subject's renderers, brought up to date whenever the render list changes (a model
    // swapped), with the list's number for each.
    struct Listed {
        engine::Ref<engine::Renderer> renderer;
        std::uint64_t serial = 0;
    };
    std::vector<std::vector<Listed>> m_Renderers;
    std::uint64_t m_RenderersVersion = ~std::uint64_t{0};
    std::uint64_t m_LastSerial = 0;  // the highest number looked at
    std::uint64_t m_Version = 0;
    struct Box {
        bool measured = false;
        std::optional<engine::Bounds> bounds;
    };
    std::vector<Box> m_Boxes;
    int m_BoxesFrame = -1;
};

/// The smallest box around both.
engine::Bounds Encapsulate(const engine::Bounds& a, const engine::Bounds& b);

}  // namespace forcerun

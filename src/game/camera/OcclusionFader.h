#pragma once
// Keeps the camera's subjects in sight: scenery that comes between the camera and a subject
// (a gate's post, a hint disc, the arena's wall), or so near the camera that it would fill the
// screen, fades to see-through and comes back once it is out of the way. The camera calls it
// right after placing itself, so it judges the placement that is drawn this frame.
//
// It is one mechanism for every view and every blend: scenery is never moved, the camera never
// jumps, and it costs a sphere test per piece of scenery a frame. The pieces' spheres are taken
// once (again when a renderer comes or goes); only those the sight lines pass near get their
// turned box tested, from where they stand now.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"

#include <cstdint>
#include <vector>

namespace engine {
class Renderer;
}

namespace forcerun {

class CameraSubjects;

class OcclusionFader : public engine::Component {
public:
    /// Fades what stands between `eye` and each subject's box (or within the near radius of the
    /// eye) and brings back what no longer does; `dt` drives the fades.
    void ManagedUpdate(const engine::Vec3& eye, CameraSubjects& subjects, float dt);

    /// Opacity a blocking piece fades to, 0 to 1.
    float FadedAlpha() const { return m_FadedAlpha; }
    /// True when `renderer` stands in the way this frame (fading out, or faded).
    bool IsBlocking(const engine::Renderer& renderer) const;

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnDisable() override;

private:
    struct Scenery {
        engine::Ref<engine::Renderer> renderer;
        std::uint64_t serial = 0;  // the render list's number for it
        engine::Vec3 pivot{0.0f};  // the sphere's centre: the renderer's box centre when taken
        float radius = 0.0f;       // world half-diagonal of the box
        bool moves = false;        // carried by physics: its sphere is taken again every frame
        bool blocking = false;     // in the way this frame
        bool faded = false;        // drawn see-through now (fading out or back)
    };

    void Rebuild(CameraSubjects& subjects, bool subjectsChanged);
    void RestoreAll();

    /// Opacity a piece in the way fades to.
    float m_FadedAlpha = 0.25f;
    /// Opacity change per second: out quickly, so a piece swinging into view is see-through within
    /// a few frames, and back more gently, so it does not pop.
    float m_FadeOutSpeed = 16.0f;
    float m_FadeInSpeed = 8.0f;
    /// World units around the line from the camera to a subject's middle that count as in the
    /// way: about half a character's width, so a post grazing its edge fades too, and a piece
    /// sliding in starts fading before it reaches the middle.
    float m_SightRadius = 0.8f;
    /// Anything nearer the camera than this (world units) fades: up close it would fill the
    /// screen, in the way or not.
    float m_NearRadius = 1.5f;

    std::vector<Scenery> m_Scenery;
    std::vector<Scenery> m_NextScenery;  // a rebuild's scratch list
    std::uint64_t m_RenderersVersion = ~std::uint64_t{0};
    std::uint64_t m_SubjectsVersion = ~std::uint64_t{0};
};

/// Whether the segment from `a` to `b`, thickened by `radius`, meets the box of `localBounds`
/// placed by `model` (which may turn and scale it). The box is grown by `radius` along its own
/// axes, a little more than the true thick segment near its corners.
bool SegmentMeetsBox(const engine::Vec3& a, const engine::Vec3& b, float radius, const engine::Bounds& localBounds,
                     const engine::Mat4& model);

}  // namespace forcerun

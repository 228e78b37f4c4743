#pragma once
// Scenery beside the road: pairs of background models (the right one as modelled, the left one
// mirrored) every model depth along each stretch of straights and cliffs, and one ground under the
// whole course, curves included, reaching far enough beyond it on every side that the distance fog
// has swallowed it before its edge (no edge of the world shows, however wide the screen). Each
// cliff opens a hole in the ground over its pit. Everything is laid under this component's node
// once per stage and stays until the scene goes.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Template.h"
#include "engine/render/Mesh.h"
#include "game/course/CourseCreator.h"

#include <memory>
#include <vector>

namespace forcerun {

class BackgroundManager : public engine::Component {
public:
    /// The width `Create` passes for every stretch: the models' origins sit 2.75 either side.
    static constexpr float kCourseWidth = 5.5f;

    /// Lays models along every run of consecutive straights and cliffs that a curve or the goal
    /// closes; a run still open at the end of the list gets none.
    void Create(const CourseCreator::CourseDataList& courseDatas);
    /// One stretch: floor(courseLength / depth) pairs from `position` along `rotation`'s forward,
    /// half of `courseWidth` to either side. None when the depth is not positive.
    void CreateBackgroundModels(const engine::Vec3& position, const engine::Quat& rotation, float courseWidth,
                                float courseLength);

    /// The ground under `courseDatas`: the rectangle around every piece's start and end, widened by
    /// `GroundMargin` on every side, at `GroundLevel` below the lowest start, less a hole over each
    /// cliff (its length by twice `CliffGapHalfWidth`). Quads facing up, in world coordinates;
    /// empty for an empty course.
    std::shared_ptr<engine::Mesh> BuildGroundMesh(const CourseCreator::CourseDataList& courseDatas) const;

    const std::shared_ptr<engine::Template>& BackgroundModel() const { return m_BackgroundModel; }
    void SetBackgroundModel(std::shared_ptr<engine::Template> model) { m_BackgroundModel = std::move(model); }
    float BackgroundModelDepth() const { return m_BackgroundModelDepth; }
    void SetBackgroundModelDepth(float depth) { m_BackgroundModelDepth = depth; }
    /// The ground object (a mesh renderer); its mesh is built for each course. None: no ground.
    const std::shared_ptr<engine::Template>& Ground() const { return m_Ground; }
    void SetGround(std::shared_ptr<engine::Template> ground) { m_Ground = std::move(ground); }
    /// World units the ground reaches beyond the course: more than the fog's end (90) plus the
    /// farthest a camera stands from the course.
    float GroundMargin() const { return m_GroundMargin; }
    void SetGroundMargin(float margin) { m_GroundMargin = margin; }
    /// Height of the ground relative to the road's surface (negative: below it).
    float GroundLevel() const { return m_GroundLevel; }
    void SetGroundLevel(float level) { m_GroundLevel = level; }
    engine::Rgba32 GroundColor() const { return m_GroundColor; }
    void SetGroundColor(engine::Rgba32 color) { m_GroundColor = color; }
    /// Half the width of the hole a cliff opens in the ground: the cliff model's pit.
    float CliffGapHalfWidth() const { return m_CliffGapHalfWidth; }
    void SetCliffGapHalfWidth(float half) { m_CliffGapHalfWidth = half; }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_BackgroundModel", m_BackgroundModel);
        v("m_BackgroundModelDepth", m_BackgroundModelDepth);
        v("m_Ground", m_Ground);
        v("m_GroundMargin", m_GroundMargin);
        v("m_GroundLevel", m_GroundLevel);
        v("m_GroundColor", m_GroundColor);
        v("m_CliffGapHalfWidth", m_CliffGapHalfWidth);
    }

private:
    std::shared_ptr<engine::Template> m_BackgroundModel;
    float m_BackgroundModelDepth = 10.0f;  // the shipped model is 10 units deep
    std::shared_ptr<engine::Template> m_Ground;
    float m_GroundMargin = 150.0f;
    float m_GroundLevel = -0.05f;
    engine::Rgba32 m_GroundColor{118, 176, 96, 255};
    float m_CliffGapHalfWidth = 10.0f;
};

}  // namespace forcerun

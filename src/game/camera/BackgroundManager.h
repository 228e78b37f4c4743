#pragma once
// Scenery beside the road: pairs of background models (the right one as modelled, the left one
// mirrored) every model depth along each stretch of straights and cliffs. The models are laid
// under this component's node once per stage and stay until the scene goes.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Template.h"
#include "game/course/CourseCreator.h"

#include <memory>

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

    const std::shared_ptr<engine::Template>& BackgroundModel() const { return m_BackgroundModel; }
    void SetBackgroundModel(std::shared_ptr<engine::Template> model) { m_BackgroundModel = std::move(model); }
    float BackgroundModelDepth() const { return m_BackgroundModelDepth; }
    void SetBackgroundModelDepth(float depth) { m_BackgroundModelDepth = depth; }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_BackgroundModel", m_BackgroundModel);
        v("m_BackgroundModelDepth", m_BackgroundModelDepth);
    }

private:
    std::shared_ptr<engine::Template> m_BackgroundModel;
    float m_BackgroundModelDepth = 10.0f;  // the shipped model is 10 units deep
};

}  // namespace forcerun

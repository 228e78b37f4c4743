#pragma once
// The stage's handle on the course: forwards to the generator.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/course/CourseCreator.h"

namespace forcerun {

class CourseManager : public engine::Component {
public:
    /// Must come before CreateCourse: a second course without it goes behind the first.
    void Init();
    void CreateCourse(const std::vector<CourseCreateData>& courseDatas);
    /// Empty when the generator is missing (logged).
    std::shared_ptr<const CourseCreator::CourseDataList> GetCourseData() const;
    /// Scenes wire the creator as designer data; code that builds a stage may set it.
    void SetCourseCreator(CourseCreator* creator) { m_CourseCreator.Reset(creator); }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_CourseCreator", m_CourseCreator);
    }

private:
    CourseCreator* Creator() const;

    engine::Ref<CourseCreator> m_CourseCreator;
};

}  // namespace forcerun

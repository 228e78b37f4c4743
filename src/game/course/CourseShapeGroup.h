#pragma once
// The stretchable parts of a straight. Each shaper node scales along z to the piece's length; the
// straight is modelled one unit long from its origin, so whatever hangs below a shaper stretches
// with it.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/course/IShapeableCourse.h"

#include <vector>

namespace forcerun {

class CourseStraightShaper : public engine::Component, public IShapeableCourse {
public:
    /// Local scale z = length; x and y stay.
    void Shape(float length) override;
};

class CourseShapeGroup : public engine::Component, public IShapeableCourse {
public:
    /// Every shaper, in list order.
    void Shape(float length) override;

    std::vector<engine::Ref<CourseStraightShaper>>& StraightShapers() { return m_StraightShapers; }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_StraightShapers", m_StraightShapers);
    }

private:
    std::vector<engine::Ref<CourseStraightShaper>> m_StraightShapers;
};

}  // namespace forcerun

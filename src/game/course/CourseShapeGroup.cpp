/*
 * Stretches a straight by handing one length from the group to each shaper whose reference
 * resolves.
 */
#include "game/course/CourseShapeGroup.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(CourseStraightShaper)
ENGINE_REGISTER_COMPONENT(CourseShapeGroup)

void CourseStraightShaper::Shape(float length) {
    engine::Transform& t = GetTransform();
    const engine::Vec3 scale = t.LocalScale();
    // Z is replaced, not multiplied: Shape(3) followed by Shape(5) leaves 5, not 15.
    t.SetLocalScale(engine::Vec3(scale.x, scale.y, length));
}

void CourseShapeGroup::Shape(float length) {
    for (const auto& shaper : m_StraightShapers) {
        if (CourseStraightShaper* s = shaper.Get())
            s->Shape(length);
    }
}

}  // namespace forcerun

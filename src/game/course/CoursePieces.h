#pragma once
// The piece components, one on the root of each piece template. Each places its piece at the
// cursor and says where the next piece begins.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/course/CourseShapeGroup.h"

#include <memory>

namespace forcerun {

/// A straight modelled one unit long along +z: its shapers stretch it to the length, and its
/// surface repeats its texture every two units.
class CourseStraight : public engine::Component {
public:
    void Init(const engine::Vec3& position, const engine::Quat& directionOfTravel, float length,
              engine::Vec3& nextPosition);

    /// The surface's own material, once Init has taken it.
    engine::Material* GetMaterial() const { return m_Material.get(); }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_ShapeGroup", m_ShapeGroup);
        v("m_Renderer", m_Renderer);
    }

protected:
    void OnDestroy() override { m_Material.reset(); }

private:
    engine::Ref<CourseShapeGroup> m_ShapeGroup;
    engine::Ref<engine::Renderer> m_Renderer;
    std::shared_ptr<engine::Material> m_Material;  // runtime state: the renderer's own copy
};

/// A curve used at its modelled size: the next piece starts at its connection point, turned by
/// the curve's added turn.
class CourseCurve : public engine::Component {
public:
    void Init(const engine::Vec3& position, const engine::Quat& directionOfTravel, engine::Vec3& nextPosition,
              engine::Quat& nextDirectionOfTravel);

    const engine::Quat& AddDirectionOfTravel() const { return m_AddDirectionOfTravel; }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_ConnecttionPoint", m_ConnecttionPoint);
        v("m_AddDirectionOfTravel", m_AddDirectionOfTravel);
    }

private:
    engine::Ref<engine::SceneObject> m_ConnecttionPoint;
    engine::Quat m_AddDirectionOfTravel = engine::math::Identity();
};

/// A bridge over a drop; its path is scaled by the cliff's length, and so are the parts its
/// template lists in a CourseShapeGroup on its root, if it has one.
class CourseCliff : public engine::Component {
public:
    void Init(const engine::Vec3& position, const engine::Quat& directionOfTravel, float length,
              engine::Vec3& nextPosition);
};

/// The arena at the end of the course.
class CourseGoal : public engine::Component {
public:
    void Init(const engine::Vec3& position, const engine::Quat& directionOfTravel);
};

}  // namespace forcerun

#include "game/course/CoursePieces.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(CourseStraight)
ENGINE_REGISTER_COMPONENT(CourseCurve)
ENGINE_REGISTER_COMPONENT(CourseCliff)
ENGINE_REGISTER_COMPONENT(CourseGoal)

namespace {

engine::Vec3 Advance(const engine::Vec3& position, const engine::Quat& direction, float length) {
    return position + (direction * engine::math::Forward) * length;
}

}  // namespace

void CourseStraight::Init(const engine::Vec3& position, const engine::Quat& directionOfTravel, float length,
                          engine::Vec3& nextPosition) {
    GetTransform().SetPositionAndRotation(position, directionOfTravel);
    if (CourseShapeGroup* group = m_ShapeGroup.Get())
        group->Shape(length);
    nextPosition = Advance(position, directionOfTravel, length);
    if (engine::Renderer* renderer = m_Renderer.Get()) {
        renderer->GetMaterial();  // the renderer's own copy, so the tiling is this piece's alone
        m_Material = renderer->GetSharedMaterial();
        // u keeps the mesh's own coordinates (0 means "as modelled"); v repeats every two units.
        m_Material->SetVector(engine::Material::MainTexTilingId(),
                              engine::Vec4(0.0f, length * 0.5f, 0.0f, 0.0f));
    } else {
        engine::Log::Error("course straight '{}' has no m_Renderer; its surface is not tiled",
                           GetSceneObject().Path());
    }
}

void CourseCurve::Init(const engine::Vec3& position, const engine::Quat& directionOfTravel,
                       engine::Vec3& nextPosition, engine::Quat& nextDirectionOfTravel) {
    GetTransform().SetPositionAndRotation(position, directionOfTravel);
    if (engine::SceneObject* point = m_ConnecttionPoint.Get()) {
        nextPosition = point->GetTransform().Position();
    } else {
        // Designer data without an exit: the next piece joins at the curve's start rather than
        // somewhere undefined.
        engine::Log::Error("course curve '{}' has no m_ConnecttionPoint", GetSceneObject().Path());
        nextPosition = position;
    }
    // Normalised so that a long chain of curves does not drift away from a unit rotation.
    nextDirectionOfTravel = glm::normalize(directionOfTravel * m_AddDirectionOfTravel);
}

void CourseCliff::Init(const engine::Vec3& position, const engine::Quat& directionOfTravel, float length,
                       engine::Vec3& nextPosition) {
    GetTransform().SetPositionAndRotation(position, directionOfTravel);
    // A cliff's model is fixed in size unless its template marks parts to stretch: the shipped one
    // stretches its bridge and pit, so that the gap spans exactly the length the runner crosses.
    if (auto* group = GetSceneObject().GetComponent<CourseShapeGroup>())
        group->Shape(length);
    nextPosition = Advance(position, directionOfTravel, length);
}

void CourseGoal::Init(const engine::Vec3& position, const engine::Quat& directionOfTravel) {
    GetTransform().SetPositionAndRotation(position, directionOfTravel);
}

}  // namespace forcerun

#pragma once
// Runs the character along the laid course: speeds up to the maximum, walks the course records
// by distance, and keeps the sideways offset the finger's drag gives it. The player calls Move
// once a frame until the goal; the mover places its own node.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/course/CourseCreator.h"
#include "game/player/PlayerParam.h"

#include <memory>

namespace forcerun {

class TouchController;

class PlayerMover : public engine::Component {
public:
    /// The sideways offset stays within this many units of the centre line: the course's lanes
    /// reach 4.5 units out, so the character stays on the road.
    static constexpr float kMoveXLimit = 4.25f;

    /// Speed 0, maximum `maxSpeed`, reached from rest in `maxSpeedDuration` seconds. Distance,
    /// positions, sideways offset and the acceleration flag stay.
    void Init(float maxSpeed, float maxSpeedDuration);
    /// The course's own list, shared with the course generator.
    void SetCourseData(std::shared_ptr<const CourseCreator::CourseDataList> courseDatas);
    /// Cleared at the goal: the speed then stays what it is.
    void SetAcceleration(bool isUse) { m_IsAcceleration = isUse; }

    /// One frame: steering, speed, distance, and the node's world position.
    void Move();
    void Accelerator();
    void UpdateInputMoveX();

    float CurrSpeed() const { return m_CurrSpeed; }
    void SetCurrSpeed(float speed) { m_CurrSpeed = speed; }
    float PrevSpeed() const { return m_PrevSpeed; }
    void SetPrevSpeed(float speed) { m_PrevSpeed = speed; }
    float MaxSpeed() const { return m_MaxSpeed; }
    void SetMaxSpeed(float speed) { m_MaxSpeed = speed; }
    float TravelDistance() const { return m_TravelDistance; }
    void SetTravelDistance(float distance) { m_TravelDistance = distance; }
    /// The centre-line point of this frame and of the frame before.
    const engine::Vec3& CurrPosition() const { return m_CurrPosition; }
    void SetCurrPosition(const engine::Vec3& position) { m_CurrPosition = position; }
    const engine::Vec3& PrevPosition() const { return m_PrevPosition; }
    void SetPrevPosition(const engine::Vec3& position) { m_PrevPosition = position; }
    engine::Vec3 TravelDirection() const { return m_CurrPosition - m_PrevPosition; }
    /// Units right of the centre line.
    float MoveX() const { return m_MoveX; }
    bool IsAcceleration() const { return m_IsAcceleration; }

    void SetPlayerParam(std::shared_ptr<PlayerParam> param) { m_PlayerParam = std::move(param); }
    /// The touch controller the drag is read from; the single instance when none is set.
    void SetTouchController(TouchController* controller);

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_PlayerParam", m_PlayerParam);
        v("m_MaxSpeedDuration", m_MaxSpeedDuration);
        v("m_IsAcceleration", m_IsAcceleration);
    }

private:
    TouchController* GetTouchController();

    std::shared_ptr<PlayerParam> m_PlayerParam;
    float m_MaxSpeedDuration = 1.0f;
    std::shared_ptr<const CourseCreator::CourseDataList> m_CourseDatas;
    bool m_IsAcceleration = true;
    float m_MoveX = 0.0f;
    float m_PrevSwipeX = 0.0f;
    float m_CurrSpeed = 0.0f;
    float m_PrevSpeed = 0.0f;
    float m_MaxSpeed = 0.0f;
    float m_TravelDistance = 0.0f;
    engine::Vec3 m_CurrPosition{0.0f};
    engine::Vec3 m_PrevPosition{0.0f};
    engine::Ref<TouchController> m_TouchController;
    bool m_IsSwipeDistanceReported = false;
};

}  // namespace forcerun

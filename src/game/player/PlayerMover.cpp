#include "game/player/PlayerMover.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/player/TouchController.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER_COMPONENT_AS(forcerun::PlayerMover, "PlayerMover")

namespace forcerun {

void PlayerMover::Init(float maxSpeed, float maxSpeedDuration) {
    m_CurrSpeed = m_PrevSpeed = 0.0f;
    m_MaxSpeed = maxSpeed;
    m_MaxSpeedDuration = maxSpeedDuration;
}

void PlayerMover::SetCourseData(std::shared_ptr<const CourseCreator::CourseDataList> courseDatas) {
    m_CourseDatas = std::move(courseDatas);
}

void PlayerMover::SetTouchController(TouchController* controller) {
    m_TouchController.Reset(controller);
}

TouchController* PlayerMover::GetTouchController() {
    if (!m_TouchController)
        m_TouchController.Reset(TouchController::Instance());
    return m_TouchController.Get();
}

void PlayerMover::Move() {
    UpdateInputMoveX();
    Accelerator();
    m_TravelDistance += m_CurrSpeed * engine::Time::DeltaTime();

    // Past the last record the centre-line point stays where it was.
    if (m_CourseDatas) {
        if (const auto center = CourseCreator::CenterAt(*m_CourseDatas, m_TravelDistance)) {
            m_PrevPosition = m_CurrPosition;
            m_CurrPosition = *center;
        }
    }

    // The offset lies across the direction of travel, so on a curve it follows the bend rather
    // than the piece's entry axis. Standing still gives the identity, that is world +x.
    const engine::Quat direction =
        engine::math::LookRotation(m_CurrPosition - m_PrevPosition, engine::math::Up);
    const engine::Vec3 side = direction * engine::math::Right;
    GetTransform().SetPosition(m_CurrPosition + side * m_MoveX);
}

void PlayerMover::Accelerator() {
    m_PrevSpeed = m_CurrSpeed;
    if (!m_IsAcceleration || m_CurrSpeed == m_MaxSpeed)
        return;
    // A duration of 0 gives an infinite step: the maximum at once.
    m_CurrSpeed =
        std::min(m_MaxSpeed, m_CurrSpeed + m_MaxSpeed / m_MaxSpeedDuration * engine::Time::DeltaTime());
}

void PlayerMover::UpdateInputMoveX() {
    TouchController* touch = GetTouchController();
    if (touch == nullptr || !touch->IsTouching()) {
        // A new touch steers from zero; the offset itself stays where the last one left it.
        m_PrevSwipeX = 0.0f;
        return;
    }
    const float swipeX = touch->GetSwipeDirection().x;
    const float dx = swipeX - m_PrevSwipeX;
    m_PrevSwipeX = swipeX;

    static const PlayerParam defaults;
    const float swipeDistance = (m_PlayerParam ? *m_PlayerParam : defaults).MoveXSwipeDistance();
    if (!(swipeDistance > 0.0f) || !std::isfinite(swipeDistance)) {
        // Dividing by it would throw the character off the course (or make it NaN).
        if (!m_IsSwipeDistanceReported) {
            engine::Log::Error(
                "PlayerMover '{}': m_MoveXSwipeDistance is {}, not a positive distance; steering is off",
                GetSceneObject().Path(), swipeDistance);
            m_IsSwipeDistanceReported = true;
        }
        return;
    }
    m_MoveX = std::clamp(m_MoveX + dx / swipeDistance, -kMoveXLimit, kMoveXLimit);
}

}  // namespace forcerun

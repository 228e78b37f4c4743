#pragma once
// The player's designer values (assets/params/PlayerParam.json), read by the stage assembly,
// the course generator, the mover and the goal fight.

#include "engine/core/ParamAsset.h"

namespace forcerun {

class PlayerParam : public engine::ParamAsset {
public:
    /// Maximum run speed in world units a second; also turns time-table durations into lengths.
    float MoveSpeed() const { return m_MoveSpeed; }
    /// Seconds from rest to the maximum speed.
    float MaxSpeedDuration() const { return m_MaxSpeedDuration; }
    /// Horizontal drag, in touch reference units (the screen is 720 wide), that moves the
    /// character one world unit sideways. 56 makes the whole road (8.5 units, edge to edge) a
    /// drag of 476 units, two thirds of the screen's width: the thumb sweeps most of the screen
    /// to cross, as in other one-finger runners, so small twitches do not swerve the runner, and
    /// an edge is still reached without lifting the finger.
    float MoveXSwipeDistance() const { return m_MoveXSwipeDistance; }

    // Live tuning (the debug menu). Nobody caches these values: the mover reads them every
    // frame, and the course generator when a stage is laid, so no change event is needed.
    void SetMoveSpeed(float speed) { m_MoveSpeed = speed; }
    void SetMaxSpeedDuration(float seconds) { m_MaxSpeedDuration = seconds; }
    void SetMoveXSwipeDistance(float units) { m_MoveXSwipeDistance = units; }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::ParamAsset::VisitFields(v);
        v("m_MoveSpeed", m_MoveSpeed);
        v("m_MaxSpeedDuration", m_MaxSpeedDuration);
        v("m_MoveXSwipeDistance", m_MoveXSwipeDistance);
    }

private:
    float m_MoveSpeed = 10.0f;
    float m_MaxSpeedDuration = 1.0f;
    float m_MoveXSwipeDistance = 56.0f;
};

}  // namespace forcerun

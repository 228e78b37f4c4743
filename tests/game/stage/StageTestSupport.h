#pragma once
// A stage manager wired to every builder on the shipped assets (course, gates, items, background,
// stage colour), and a short text form of its three lists that tests compare against.

#include "../gimmicks/GimmickTestSupport.h"

#include "game/camera/BackgroundManager.h"
#include "game/camera/StageBackgroundColorChanger.h"
#include "game/camera/StageBackgroundColorParam.h"
#include "game/course/CourseManager.h"
#include "game/player/PlayerParam.h"
#include "game/stage/StageManager.h"

#include <string>

namespace forcerun::test {

class StageWorld : public GimmickWorld {
protected:
    StageWorld();

    StageManager& Stage() { return *m_Stage; }
    StageBackgroundColorChanger& ColorChanger() { return *m_ColorChanger; }
    BackgroundManager& Background() { return *m_Background; }
    /// Loads the shipped time table into a TimeTable service, frame by frame.
    TimeTable& LoadShippedTimeTable();
    /// A player parameter asset with this base speed.
    static std::shared_ptr<PlayerParam> SpeedParam(float moveSpeed);

    /// "Straight 50 | Goal 1" for the pieces, "3@45#0" (id, distance, piece) for the gates,
    /// "3L4@15#0" (id, lane, distance, piece) for the items.
    std::string PieceList() const;
    std::string GateList() const;
    std::string ItemList() const;

private:
    StageManager* m_Stage = nullptr;
    StageBackgroundColorChanger* m_ColorChanger = nullptr;
    BackgroundManager* m_Background = nullptr;
};

}  // namespace forcerun::test

#pragma once
// What the player hears and feels of the run: the sound and the short vibration of each event
// of the game's own rules. It sits on the character's object and listens to the character's
// events (pickups, gates, changes of level and force, the fight's blows) and to the boss's fall;
// the main flow tells it of the run's start and the result. It decides nothing of the
// game: it only turns what happened into sound (AudioManager) and vibration (engine::Vibration).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/GameDefine.h"
#include "game/player/ForceExperiencePoint.h"


namespace forcerun {

class Boss;
class ForceExperiencePoint;
class Player;

class GameFeedback : public engine::Component {
public:
    /// The feedback of `object`'s character (the component on it), or nullptr.
    static GameFeedback* Of(engine::SceneObject* object);

    /// The ready screen has gone and the run begins: the start sound and the run's music.
    void OnRunStart();
    /// A blow lands in the goal fight, at `position`: the character's on the boss, or the boss's
    /// on the character.
    void OnFightHit(engine::Vec3 position);
    /// The boss goes down, at `position`.
    void OnBossFall(engine::Vec3 position);
    /// The beaten character goes down, at `position`.
    void OnRunnerFall(engine::Vec3 position);
    /// The result screen opens: its music, and a longer vibration for a win.
    void OnResult(bool isWin);

    // The character's events.
    /// Every change of growth: a pickup's good or bad sound (as the course's labels read the
    /// change), a level up or down, a change of force.
    void OnGrown(GrowthCause cause, const GrowthState& before, const GrowthState& after);
    void OnPassGate();

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    /// Listens to the character's events; `isLastTry`: say so when they are not there.
    void Subscribe(bool isLastTry);
    void Unsubscribe();

    // Designer fields: vibration lengths in milliseconds, short enough to be felt, not heard.
    int m_PickupVibration = 12;
    int m_GateVibration = 25;
    int m_HitVibration = 40;
    int m_FallVibration = 90;
    int m_WinVibration = 220;

    engine::Ref<Player> m_Player;
    engine::Ref<ForceExperiencePoint> m_Exp;
    // The boss of the stage, listened to from the run's start (it is made after the character).
    engine::Ref<Boss> m_Boss;
};

}  // namespace forcerun

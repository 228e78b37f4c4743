#pragma once
// A built-in player. It plays only as a person would, through touches injected on the path a
// finger takes (engine::Input): it taps the ready screen's start button where the button shows,
// holds a finger down and drags it so the runner's sideways offset follows the stage solver's
// plan, lifts it at the goal, and taps the result screen's next button once it shows; then the
// scene reloads and it plays the next stage. It reads the game only to find where things are:
// the stage being played, the buttons on the screen, the runner's progress along the course.
// Each stage it plays from the start tap to the fight's outcome ends with one line on standard
// output (StageReport): the round's story, which `make run` shows.
//
// It lives on an object that survives scene switches: --autoplay adds it at start-up, the debug
// menu and tests add it on demand (Install).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/autoplay/StageReport.h"
#include "game/solver/StageSolver.h"

#include <memory>
#include <optional>
#include <string_view>

namespace forcerun {

class AutoPlayParam;
class ButtonController;
class MainGameScene;
class MainGameUI;

class AutoPlayer : public engine::Component {
public:
    enum class Policy { Best, Worst, Random };

    /// "best", "worst" or "random" (as --autoplay takes them); nullopt for anything else.
    static std::optional<Policy> ParsePolicy(std::string_view name);
    static std::string_view PolicyName(Policy policy);

    /// The bot of this run, made with `policy` (on its own object that survives scene switches)
    /// when there is none yet; an existing bot keeps its policy. nullptr without a running world.
    static AutoPlayer* Install(Policy policy);
    /// The bot of this run, or nullptr.
    static AutoPlayer* Find();

    /// Takes effect from the next stage's plan on.
    void SetPolicy(Policy policy) { m_Policy = policy; }
    Policy GetPolicy() const { return m_Policy; }
    /// A disabled bot lifts any finger it holds and does nothing until enabled again.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_IsEnabled; }

    /// The plan for the stage being played, once made; nullptr before.
    const StageSolver::Plan* CurrentPlan() const { return m_Plan ? &*m_Plan : nullptr; }
    /// The stage the current plan is for; 0 before the first plan.
    int PlannedStageId() const { return m_PlannedStageId; }
    /// Stages whose goal the bot ran into, since it was made.
    int FinishedRuns() const { return m_FinishedRuns; }

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnUpdate() override;
    void OnDisable() override;

private:
    /// A new load of the main game scene: everything of the last stage is forgotten.
    void BeginStage(MainGameScene* scene);
    /// Counts the stage being played and prints its line once its fight has an outcome.
    void ReportStage(int stageId);
    void MakePlan(int stageId);
    /// Taps `button` at the middle of its rect when that point reaches it (it shows and catches
    /// touches there); true when a tap was started.
    bool TapWhereShown(ButtonController* button);
    void UpdateTap();
    void UpdateSteering();
    void LiftSteeringFinger();
    /// Where the steering finger is now, in pixels.
    engine::Vec2 SteerFingerPosition() const;
    const AutoPlayParam& Param() const;

    std::shared_ptr<AutoPlayParam> m_AutoPlayParam;
    Policy m_Policy = Policy::Best;
    bool m_IsEnabled = true;

    // The stage being played, and its screens: found once per load, not every frame.
    engine::Ref<MainGameScene> m_Scene;
    engine::Ref<MainGameUI> m_MainGameUI;
    std::optional<StageSolver::Plan> m_Plan;
    int m_PlannedStageId = 0;
    int m_FinishedRuns = 0;
    StageReport m_Report;

    // A tap in progress: the frames left before the finger lifts, and where.
    int m_TapFramesLeft = 0;
    engine::Vec2 m_TapPosition{0.0f};
    // Frames to wait before the next tap (a tap the screen did not take is tried again).
    int m_TapCooldown = 0;
    // Seconds the button to tap has been in reach.
    float m_TapSeenFor = 0.0f;

    bool m_IsSteering = false;
    bool m_IsRunDone = false;
    engine::Vec2 m_SteerLanding{0.0f};
    // Reference units the steering finger has moved sideways since it landed, and the runner's
    // offset then: what the steering makes of the drag.
    float m_SteerUnits = 0.0f;
    float m_OffsetAtLanding = 0.0f;
};

}  // namespace forcerun

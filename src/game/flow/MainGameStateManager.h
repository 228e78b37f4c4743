#pragma once
// One stage from set-up to reload: the flow of the main game scene. It calls the other
// subsystems in a fixed order (stage assembly, player, boss, screens, camera, fade, save,
// analytics) and drives the in-play objects itself: they run no frame logic of their own.
//
//   AppInit -> Init -> Ready -> Play -> Finish -> Result -> FadeOut -> end
//
// The machine runs with immediate execution, so a state that hands over runs the next state's
// function in the same frame (Init's frame also starts Ready; Finish's frame also starts
// Result).

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "foundation/StateManager.h"

namespace forcerun {

class Boss;
class CameraController;
class GoalViewChanger;
class MainGameUI;
class Player;
class StageManager;

class MainGameStateManager {
public:
    // Scoped: the Init state would otherwise hide Init().
    enum class State : int {
        None = 0,
        AppInit = 1,
        Init = 2,
        Ready = 3,
        Play = 4,
        Finish = 5,
        Result = 6,
        FadeOut = 7
    };

    /// The stage played when the save names none that the time table holds.
    static constexpr int FIRST_STAGE_ID = 1;

    MainGameStateManager(CameraController* camera, GoalViewChanger* goalViewChanger,
                         GoalViewChanger* goalViewChanger2, Player* player, MainGameUI* mainGameUI);
    ~MainGameStateManager();
    MainGameStateManager(const MainGameStateManager&) = delete;
    MainGameStateManager& operator=(const MainGameStateManager&) = delete;

    /// Starts at Init once the application is initialised, else at AppInit (the game was
    /// started directly in this scene).
    void Init();
    /// One frame of the flow.
    void Update() { m_StateManager.Update(); }
    /// Leaves the player's goal event, lets the player and the screens go. Safe to call twice
    /// and with any of the scene's objects already gone.
    void Release();
    /// Handler of the player's goal event: the goal view, the in-play display hidden.
    void OnGoalPlayer();

    int CurrState() const { return m_StateManager.CurrState(); }
    /// The stage being played; 0 before Init.
    int StageId() const { return m_StageId; }
    /// The flow has finished; the scene then loads itself again.
    bool IsEnd() const { return m_IsEnd; }

    int AppInitState();
    int InitState();
    int ReadyState();
    int PlayState();
    int FinishState();
    int ResultState();
    int FadeOutState();

private:
    /// The stage the save names, as the time table can play it.
    int ReadStageId() const;
    /// The stage a win of m_StageId leads to.
    int NextStageId() const;
    /// The in-play display's visibility (its canvas group's alpha).
    void SetGamePlayUIAlpha(float alpha) const;
    void SaveStageClear();

    engine::Ref<CameraController> m_Camera;
    engine::Ref<GoalViewChanger> m_GoalViewChanger;
    engine::Ref<GoalViewChanger> m_GoalViewChanger2;
    engine::Ref<Player> m_Player;
    engine::Ref<MainGameUI> m_MainGameUI;
    // The scene's stage and boss, found once in Init: a missing one is named once, not looked
    // for again every frame.
    engine::Ref<StageManager> m_StageManager;
    engine::Ref<Boss> m_Boss;
    StateManager<int> m_StateManager;
    int m_StageId = 0;
    bool m_IsEnd = false;
    // The player whose goal event we listen to, so Release leaves the same one.
    engine::Ref<Player> m_SubscribedPlayer;
    bool m_IsReleased = false;
    // Each missing piece is named once, not every frame.
    bool m_ReportedNoReadyUI = false;
    bool m_ReportedNoResultUI = false;
    bool m_ReportedNoFade = false;
    bool m_ReportedNoPlayer = false;
};

}  // namespace forcerun

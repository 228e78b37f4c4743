#pragma once
// The holder of the main game's screens: ready, in-play status, the goal fight's panel and result. The main flow
// initialises them once in its Init state and disposes of them when it is released; it starts
// and updates each screen itself through the getters.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace forcerun {

class GamePlayUI;
class GoalFightUI;
class ReadyUI;
class ResultUI;

class MainGameUI : public engine::Component {
public:
    forcerun::ReadyUI* GetReadyUI() const { return m_ReadyUI.Get(); }
    forcerun::GamePlayUI* GetGamePlayUI() const { return m_GamePlayUI.Get(); }
    forcerun::ResultUI* GetResultUI() const { return m_ResultUI.Get(); }
    forcerun::GoalFightUI* GetGoalFightUI() const { return m_GoalFightUI.Get(); }

    /// The ready screen, the status display (after the player's Init), the result screen, then
    /// the fight's panel.
    void Init();
    /// The ready screen, then the result screen, leave their buttons.
    void Dispose();

    void SetScreens(forcerun::ReadyUI* ready, forcerun::GamePlayUI* gamePlay, forcerun::ResultUI* result);

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnCreate() override;

private:
    engine::Ref<forcerun::ReadyUI> m_ReadyUI;
    engine::Ref<forcerun::GamePlayUI> m_GamePlayUI;
    engine::Ref<forcerun::ResultUI> m_ResultUI;
    engine::Ref<forcerun::GoalFightUI> m_GoalFightUI;
};

}  // namespace forcerun

#pragma once
// The main game scene's controller. The scene plays one stage and then loads itself again,
// which starts the next one; the flow (MainGameStateManager) does the work.
//
// What the scene holds and what outlives it: the save, the two tables and the analytics carry
// over from start-up, while the stage, the character, the boss, the screens, the fade, the
// effects and the sounds all belong to one load and are made anew for every stage. The effect
// and sound managers live in the scene rather than surviving switches because everything they
// hold is of the stage (effects parented to its objects, slots of sounds it started): a fresh
// pair per load leaves nothing behind and can never meet a copy of itself. The fade cover
// starts covered, so a new load picks up where the last fade-out left the screen.

#include "app/SceneBase.h"
#include "engine/core/Ref.h"
#include "game/flow/MainGameStateManager.h"

#include <memory>

namespace forcerun {

class CameraController;
class GoalViewChanger;
class MainGameUI;
class Player;

class MainGameScene : public SceneBase {
public:
    /// Makes the flow over the scene's pieces and starts it.
    void InitScene() override;
    /// One frame of the flow; once it has ended, the reload is requested (again every frame
    /// until it happens, which is harmless).
    void UpdateScene() override;
    /// Lets the flow go, then the pooled effects and the stage's gates and items.
    void ReleaseScene() override;

    /// Requests the main game scene in place of this one.
    void TransitionNextScene();

    /// The flow; nullptr before InitScene.
    MainGameStateManager* StateManager() const { return m_StateManager.get(); }

    void VisitFields(engine::FieldVisitor& v) override;

private:
    engine::Ref<CameraController> m_Camera;
    engine::Ref<GoalViewChanger> m_GoalViewChanger;
    engine::Ref<GoalViewChanger> m_GoalViewChanger2;
    engine::Ref<Player> m_Player;
    engine::Ref<MainGameUI> m_MainGameUI;
    std::unique_ptr<MainGameStateManager> m_StateManager;
};

}  // namespace forcerun

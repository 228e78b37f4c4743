/*
 * Joins the main game scene to its flow object. InitScene settles which camera, player and screens
 * are used and builds the flow over them; UpdateScene runs that flow and asks for the same scene
 * again once it has ended. UpdateScene and ReleaseScene both check for the flow, so they can also
 * run when InitScene has not.
 */
#include "game/flow/MainGameScene.h"

#include "app/SceneDefine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/camera/CameraController.h"
#include "game/camera/GoalViewChanger.h"
#include "game/player/Player.h"
#include "game/stage/StageManager.h"
#include "game/ui/MainGameUI.h"
#include "services/EffectManager.h"

ENGINE_REGISTER_COMPONENT_AS(forcerun::MainGameScene, "MainGameScene")

namespace forcerun {

void MainGameScene::VisitFields(engine::FieldVisitor& v) {
    SceneBase::VisitFields(v);
    v("m_Camera", m_Camera);
    v("m_GoalViewChanger", m_GoalViewChanger);
    v("m_GoalViewChanger2", m_GoalViewChanger2);
    v("m_Player", m_Player);
    v("m_MainGameUI", m_MainGameUI);
}

void MainGameScene::InitScene() {
    // Pieces the scene data leaves unnamed are taken from the scene (the first active one of
    // the kind); the flow names what is still missing.
    if (!m_Camera)
        m_Camera.Reset(engine::FindFirstObjectOfType<CameraController>());
    if (!m_Player)
        m_Player.Reset(engine::FindFirstObjectOfType<Player>());
    if (!m_MainGameUI)
        m_MainGameUI.Reset(engine::FindFirstObjectOfType<MainGameUI>());
    // The two view changers get no search of their own, so either may arrive here as null; the
    // flow checks both before using them.
    m_StateManager =
        std::make_unique<MainGameStateManager>(m_Camera.Get(), m_GoalViewChanger.Get(),
                                               m_GoalViewChanger2.Get(), m_Player.Get(), m_MainGameUI.Get());
    m_StateManager->Init();
}

void MainGameScene::UpdateScene() {
    if (!m_StateManager)
        return;
    m_StateManager->Update();
    // Asked after the update, so the reload is requested in the very frame the flow ends.
    if (m_StateManager->IsEnd())
        TransitionNextScene();
}

void MainGameScene::TransitionNextScene() {
    engine::LoadScene(SceneDefine::ToSceneBuildIndex(SceneName::MainGame));
}

void MainGameScene::ReleaseScene() {
    // The flow object stays allocated here; its destructor calls Release again, which then returns
    // at once.
    if (m_StateManager)
        m_StateManager->Release();
    if (EffectManager* effects = EffectManager::Instance())
        effects->Clear();
    if (StageManager* stage = StageManager::Instance())
        stage->Dispose();
}

}  // namespace forcerun

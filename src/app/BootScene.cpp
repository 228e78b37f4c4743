/*
 * Launches the analytics services once, then steps a boot state machine each frame until it
 * reports its end, and finally asks the engine for the next scene. InitScene must run first, since
 * it creates the machine that UpdateScene drives.
 */
#include "app/BootScene.h"

#include "analytics/GameStatsInitialize.h"
#include "analytics/SocialSdkInitialize.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

ENGINE_REGISTER_COMPONENT_AS(forcerun::BootScene, "BootScene")

namespace forcerun {

void BootScene::VisitFields(engine::FieldVisitor& v) {
    SceneBase::VisitFields(v);
    v("m_gameStatsInitialize", m_gameStatsInitialize);
    v("m_socialSdkInitialize", m_socialSdkInitialize);
    v("m_AttributionObject", m_AttributionObject);
    v("m_BootOption", m_BootOption);
}

void BootScene::InitScene() {
    // A scene missing one of its services still boots; the analytics simply stay off.
    if (m_socialSdkInitialize)
        m_socialSdkInitialize->Launch();
    else
        engine::Log::Error("BootScene: m_socialSdkInitialize is not set in the boot scene");
    if (m_AttributionObject)
        engine::DontDestroyOnLoad(*m_AttributionObject);
    else
        engine::Log::Error("BootScene: m_AttributionObject is not set in the boot scene");
    if (m_gameStatsInitialize)
        m_gameStatsInitialize->Launch();
    else
        engine::Log::Error("BootScene: m_gameStatsInitialize is not set in the boot scene");

    // Built only after the services were launched. Init merely selects the first state; the
    // initialisation itself is stepped from UpdateScene.
    m_StateManager = std::make_unique<BootStateManager>();
    m_StateManager->Init();
}

void BootScene::UpdateScene() {
    if (!m_StateManager)
        return;
    m_StateManager->Update();
    // IsEnd stays true once set, so the switch is requested again on each further frame until this
    // controller stops being updated.
    if (m_StateManager->IsEnd())
        TransitionNextScene();
}

void BootScene::TransitionNextScene() {
    // Without its options asset the boot goes where the options' defaults would send it.
    const SceneName next = m_BootOption ? m_BootOption->ReleaseScene() : BootOption().ReleaseScene();
    // The engine takes a list position, not a name: MainGame, the default, becomes index 1.
    engine::LoadScene(SceneDefine::ToSceneBuildIndex(next));
}

}  // namespace forcerun

#include "game/ui/MainGameUI.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/GoalFightUI.h"
#include "game/ui/ReadyUI.h"
#include "game/ui/ResultUI.h"
#include "game/ui/StatusUI.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(MainGameUI)

void MainGameUI::VisitFields(engine::FieldVisitor& v) {
    engine::Component::VisitFields(v);
    v("m_ReadyUI", m_ReadyUI);
    v("m_GamePlayUI", m_GamePlayUI);
    v("m_ResultUI", m_ResultUI);
    v("m_GoalFightUI", m_GoalFightUI);
}

void MainGameUI::OnCreate() {
    // Left empty: the screens below this object. The result screen starts hidden in a template
    // once Init has run, so it is looked for among inactive objects too.
    if (!m_ReadyUI)
        m_ReadyUI.Reset(GetComponentInChildren<forcerun::ReadyUI>(true));
    if (!m_GamePlayUI)
        m_GamePlayUI.Reset(GetComponentInChildren<forcerun::GamePlayUI>(true));
    if (!m_ResultUI)
        m_ResultUI.Reset(GetComponentInChildren<forcerun::ResultUI>(true));
    if (!m_GoalFightUI)
        m_GoalFightUI.Reset(GetComponentInChildren<forcerun::GoalFightUI>(true));
}

void MainGameUI::SetScreens(forcerun::ReadyUI* ready, forcerun::GamePlayUI* gamePlay, forcerun::ResultUI* result) {
    m_ReadyUI.Reset(ready);
    m_GamePlayUI.Reset(gamePlay);
    m_ResultUI.Reset(result);
}

void MainGameUI::Init() {
    const std::string path = GetSceneObject().Path();
    // A missing screen is named and skipped: the others still work.
    if (forcerun::ReadyUI* ready = m_ReadyUI.Get())
        ready->Init();
    else
        engine::Log::Error("MainGameUI '{}' has no m_ReadyUI", path);
    forcerun::GamePlayUI* gamePlay = m_GamePlayUI.Get();
    if (gamePlay != nullptr && gamePlay->StatusUI() != nullptr)
        gamePlay->Init();
    else
        engine::Log::Error("MainGameUI '{}' has no m_GamePlayUI with a status display", path);
    if (forcerun::ResultUI* result = m_ResultUI.Get())
        result->Init();
    else
        engine::Log::Error("MainGameUI '{}' has no m_ResultUI", path);
    // The fight's panel is optional: without it the fight plays as before.
    if (forcerun::GoalFightUI* fight = m_GoalFightUI.Get())
        fight->Init();
}

void MainGameUI::Dispose() {
    if (forcerun::ReadyUI* ready = m_ReadyUI.Get())
        ready->Dispose();
    if (forcerun::ResultUI* result = m_ResultUI.Get())
        result->Dispose();
    if (forcerun::GoalFightUI* fight = m_GoalFightUI.Get())
        fight->Dispose();
}

}  // namespace forcerun

#include "game/flow/MainGameStateManager.h"

#include "analytics/EventSender.h"
#include "app/AppInitializer.h"
#include "data/SaveDataManager.h"
#include "data/TimeTable.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/boss/Boss.h"
#include "game/camera/CameraController.h"
#include "game/camera/GoalViewChanger.h"
#include "game/feedback/GameFeedback.h"
#include "game/player/Player.h"
#include "game/stage/StageManager.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/GoalFightUI.h"
#include "game/ui/MainGameUI.h"
#include "game/ui/ReadyUI.h"
#include "game/ui/ResultUI.h"
#include "game/ui/StatusUI.h"
#include "services/FadeManager.h"

#include <memory>

namespace forcerun {

namespace {

constexpr int Key(MainGameStateManager::State state) {
    return static_cast<int>(state);
}

// Null at any link of the chain, the screens, the in-play display or the status part, comes back
// as null, so callers need one check only.
StatusUI* StatusOf(const MainGameUI* ui) {
    GamePlayUI* gamePlay = ui != nullptr ? ui->GetGamePlayUI() : nullptr;
    return gamePlay != nullptr ? gamePlay->StatusUI() : nullptr;
}

}  // namespace

// The state functions capture this, so the map is tied to this object's address; a copied or moved
// manager would still call into the old one.
MainGameStateManager::MainGameStateManager(CameraController* camera, GoalViewChanger* goalViewChanger,
                                           GoalViewChanger* goalViewChanger2, Player* player,
                                           MainGameUI* mainGameUI)
    : m_Camera(camera),
      m_GoalViewChanger(goalViewChanger),
      m_GoalViewChanger2(goalViewChanger2),
      m_Player(player),
      m_MainGameUI(mainGameUI),
      m_StateManager(std::make_shared<StateManager<int>::StateFuncMap>(StateManager<int>::StateFuncMap{
          {Key(State::AppInit), [this] { return AppInitState(); }},
          {Key(State::Init), [this] { return InitState(); }},
          {Key(State::Ready), [this] { return ReadyState(); }},
          {Key(State::Play), [this] { return PlayState(); }},
          {Key(State::Finish), [this] { return FinishState(); }},
          {Key(State::Result), [this] { return ResultState(); }},
          {Key(State::FadeOut), [this] { return FadeOutState(); }},
      })) {
    m_StateManager.SetImmediateExecution(true);
}

MainGameStateManager::~MainGameStateManager() {
    Release();
}

void MainGameStateManager::Init() {
    // Goes straight to Init on a reload, when the application is already set up, and passes
    // through AppInit only on a direct start.
    m_StateManager.SetCurrState(AppInitializer::Instance().IsInitialized() ? Key(State::Init)
                                                                           : Key(State::AppInit));
}

int MainGameStateManager::AppInitState() {
    AppInitializer& initializer = AppInitializer::Instance();
    // Init is called on the first frame only, while Update runs on every frame until the
    // initializer reports that it is done.
    if (m_StateManager.IsChangedState())
        initializer.Init();
    initializer.Update();
    return initializer.IsInitialized() ? Key(State::Init) : Key(State::AppInit);
}

int MainGameStateManager::ReadStageId() const {
    SaveDataManager* save = SaveDataManager::Instance();
    if (save == nullptr) {
        engine::Log::Error(
            "MainGameStateManager: no SaveDataManager; stage {} is played and nothing is saved",
            FIRST_STAGE_ID);
        return FIRST_STAGE_ID;
    }
    const int saved = save->SaveData().stage_id;
    // Anything below 2 becomes the first stage, so a saved 0 or a negative number gives 1, while a
    // saved 2 stays 2.
    const int stageId = saved < 2 ? FIRST_STAGE_ID : saved;
    // A save written by a later version may name a stage this table lacks: play the first one
    // and leave the file alone until a win writes it.
    const TimeTable* table = TimeTable::Instance();
    // The first stage is returned without a lookup. With no table, or one not loaded, there is
    // nothing to compare against and the saved number is used as it stands.
    if (stageId != FIRST_STAGE_ID && table != nullptr && table->IsLoaded() &&
        table->GetData(stageId) == nullptr) {
        engine::Log::Error(
            "MainGameStateManager: the save names stage {}, which the time table lacks; stage {} is played "
            "and "
            "the save file is kept until a stage is won",
            saved, FIRST_STAGE_ID);
        return FIRST_STAGE_ID;
    }
    return stageId;
}

int MainGameStateManager::NextStageId() const {
    // The table's next record, the first again after the last.
    const TimeTable* table = TimeTable::Instance();
    if (const auto next = table != nullptr ? table->NextStageId(m_StageId) : std::nullopt)
        return *next;
    engine::Log::Error("MainGameStateManager: stage {} is not in a loaded time table; stage {} comes next",
                       m_StageId, FIRST_STAGE_ID);
    return FIRST_STAGE_ID;
}

// Returns Ready whatever was found, so the set-up runs once per entry and a missing object is
// logged rather than waited for.
int MainGameStateManager::InitState() {
    if (m_StateManager.IsChangedState()) {
        m_StageManager.Reset(engine::FindFirstObjectOfType<StageManager>());
        m_Boss.Reset(engine::FindFirstObjectOfType<Boss>());
        m_StageId = ReadStageId();

        std::shared_ptr<const CourseCreator::CourseDataList> courseDatas;
        // The stage goes before the player because SetCourseData needs the course that Create has
        // laid. Without a stage the player is handed a null course.
        if (StageManager* stage = m_StageManager.Get()) {
            stage->Init(m_StageId);
            stage->Create();
            courseDatas = stage->GetCourseData();
        } else {
            engine::Log::Error("MainGameStateManager: the scene has no StageManager; stage {} is not laid",
                               m_StageId);
        }

        if (Player* player = m_Player.Get()) {
            player->Init();
            player->SetCourseData(courseDatas);
            // Keeps a repeated pass through this state from adding the goal handler a second time.
            if (!m_SubscribedPlayer) {
                player->OnGoalAction.Add(this, &MainGameStateManager::OnGoalPlayer);
                m_SubscribedPlayer.Reset(player);
            }
        } else {
            engine::Log::Error("MainGameStateManager: the scene has no Player; the stage cannot be played");
            // Marks the missing player as reported, so PlayState does not log it again.
            m_ReportedNoPlayer = true;
        }

        // The boss follows the player's level changes, so it is set up after the player.
        if (Boss* boss = m_Boss.Get())
            boss->Init();
        else
            engine::Log::Error(
                "MainGameStateManager: the scene has no Boss; the goal is played without a fight");

        if (MainGameUI* ui = m_MainGameUI.Get())
            ui->Init();
        else
            engine::Log::Error(
                "MainGameStateManager: the scene has no MainGameUI; the stage is played without "
                "its screens");

        if (CameraController* camera = m_Camera.Get())
            camera->SetFollowTargetTransform(m_Player ? &m_Player->GetSceneObject() : nullptr);
        else
            engine::Log::Error(
                "MainGameStateManager: the scene has no CameraController; the camera stays put");
    }
    // ReadyState does not update the stage, so this is its one update before play begins.
    if (StageManager* stage = m_StageManager.Get())
        stage->ManagedUpdate();
    return Key(State::Ready);
}

int MainGameStateManager::ReadyState() {
    ReadyUI* ready = m_MainGameUI ? m_MainGameUI->GetReadyUI() : nullptr;
    if (m_StateManager.IsChangedState()) {
        if (ready != nullptr)
            ready->StartUI();
        // Fades towards 0, the uncovered screen; FadeOutState goes to 1. Nothing here waits for
        // the fade, so play can begin before it is over.
        if (FadeManager* fade = FadeManager::Instance())
            fade->StartFade(0.0f);
        else if (!m_ReportedNoFade) {
            engine::Log::Error("MainGameStateManager: the scene has no FadeManager; the screen is not faded");
            m_ReportedNoFade = true;
        }
    }
    if (ready == nullptr) {
        // Without the ready screen there is no start button to wait for.
        if (!m_ReportedNoReadyUI) {
            engine::Log::Error("MainGameStateManager: no ready screen; play starts at once");
            m_ReportedNoReadyUI = true;
        }
        return Key(State::Play);
    }
    ready->ManagedUpdate();
    return ready->IsEnd() ? Key(State::Play) : Key(State::Ready);
}

int MainGameStateManager::PlayState() {
    if (m_StateManager.IsChangedState()) {
        SetGamePlayUIAlpha(1.0f);
        if (GameFeedback* feedback = GameFeedback::Of(m_Player ? &m_Player->GetSceneObject() : nullptr))
            feedback->OnRunStart();
    }

    StatusUI* status = StatusOf(m_MainGameUI.Get());
    Player* player = m_Player.Get();
    if (status != nullptr)
        status->ManagedPrevUpdate();
    if (StageManager* stage = m_StageManager.Get())
        stage->ManagedUpdate();
    if (player != nullptr)
        player->ManagedUpdate();
    if (Boss* boss = m_Boss.Get())
        boss->ManagedUpdate();
    if (status != nullptr)
        status->ManagedUpdate();
    if (GamePlayUI* gamePlay = m_MainGameUI ? m_MainGameUI->GetGamePlayUI() : nullptr)
        gamePlay->ManagedUpdate();
    if (GoalFightUI* fight = m_MainGameUI ? m_MainGameUI->GetGoalFightUI() : nullptr)
        fight->ManagedUpdate();

    if (player == nullptr) {
        // Nothing can end the stage; stay, and say so once.
        if (!m_ReportedNoPlayer) {
            engine::Log::Error("MainGameStateManager: the Player is gone; the stage cannot end");
            m_ReportedNoPlayer = true;
        }
        return Key(State::Play);
    }
    return player->IsWin() || player->IsLose() ? Key(State::Finish) : Key(State::Play);
}

// Hands over unconditionally, so it runs once per stage and needs no IsChangedState guard. The
// view changes after a loss as well as a win.
int MainGameStateManager::FinishState() {
    if (GoalViewChanger* view = m_GoalViewChanger2.Get())
        view->ChangeView();
    // A lost stage changes no save data: the same stage is played again.
    if (m_Player && m_Player->IsWin())
        SaveStageClear();
    return Key(State::Result);
}

void MainGameStateManager::SaveStageClear() {
    SaveDataManager* manager = SaveDataManager::Instance();
    if (manager == nullptr) {
        engine::Log::Error("MainGameStateManager: no SaveDataManager; the won stage {} is not saved",
                           m_StageId);
        return;
    }
    SaveData& save = manager->SaveData();
    save.WriteStageClear(m_StageId, 0);
    save.stage_id = NextStageId();
    EventSender& sender = EventSender::Instance();
    if (sender.IsReady() && !save.once && save.isFirstClear)
        save.once = sender.SendLevelClear(0, 0);
    // A failed write is logged by the manager; the record stays in memory for the next win.
    manager->SaveCurrentProgress();
}

int MainGameStateManager::ResultState() {
    ResultUI* result = m_MainGameUI ? m_MainGameUI->GetResultUI() : nullptr;
    if (result == nullptr) {
        if (!m_ReportedNoResultUI) {
            engine::Log::Error("MainGameStateManager: no result screen; the next stage follows at once");
            m_ReportedNoResultUI = true;
        }
        return Key(State::FadeOut);
    }
    if (m_StateManager.IsChangedState()) {
        const bool isWin = m_Player && m_Player->IsWin();
        if (GameFeedback* feedback = GameFeedback::Of(m_Player ? &m_Player->GetSceneObject() : nullptr))
            feedback->OnResult(isWin);
        if (GoalFightUI* fight = m_MainGameUI->GetGoalFightUI())
            fight->Hide();  // the result says it all now
        result->SetResult(isWin, m_Player ? m_Player->GoalLevel() : 0, Player::kWinLevel);
        result->StartUI();
    }
    result->ManagedUpdate();
    return result->IsEnd() ? Key(State::FadeOut) : Key(State::Result);
}

int MainGameStateManager::FadeOutState() {
    FadeManager* fade = FadeManager::Instance();
    if (m_StateManager.IsChangedState() && fade != nullptr)
        fade->StartFade(1.0f);
    // Asked in the same frame as StartFade, so IsFading has to be true from that call on for the
    // fade to be waited for. With no FadeManager the flow ends at once.
    if (fade != nullptr && fade->IsFading())
        return Key(State::FadeOut);
    m_IsEnd = true;
    // None has no entry in the function map, so no state function follows; m_IsEnd is what the
    // scene reads.
    return Key(State::None);
}

// Changes the picture only, not the state: play goes on until the player reports a win or a loss.
// It uses the first view changer; FinishState uses the second.
void MainGameStateManager::OnGoalPlayer() {
    if (GoalViewChanger* view = m_GoalViewChanger.Get())
        view->ChangeView();
    SetGamePlayUIAlpha(0.0f);
}

// Only the alpha changes, so a hidden display is still updated by PlayState.
void MainGameStateManager::SetGamePlayUIAlpha(float alpha) const {
    GamePlayUI* gamePlay = m_MainGameUI ? m_MainGameUI->GetGamePlayUI() : nullptr;
    if (engine::CanvasGroup* group = gamePlay != nullptr ? gamePlay->CanvasGroup() : nullptr)
        group->SetAlpha(alpha);
}

// Reached from both the scene's release and the destructor. The flag is set first, so a call that
// comes back in during the teardown does nothing.
void MainGameStateManager::Release() {
    if (m_IsReleased)
        return;
    m_IsReleased = true;
    // The event refers to this object, so the handler must leave before the player is released and
    // before this object dies.
    if (Player* subscribed = m_SubscribedPlayer.Get())
        subscribed->OnGoalAction.Remove(this, &MainGameStateManager::OnGoalPlayer);
    m_SubscribedPlayer.Reset();
    if (Player* player = m_Player.Get())
        player->Release();
    if (MainGameUI* ui = m_MainGameUI.Get())
        ui->Dispose();
}

}  // namespace forcerun

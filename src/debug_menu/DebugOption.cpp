#include "debug_menu/DebugOption.h"

#include "debug_menu/DebugObjectBrowser.h"
#include "debug_menu/DebugRenderScale.h"

#include "data/SaveDataManager.h"
#include "data/TimeTable.h"
#include "engine/core/Log.h"
#include "engine/core/SdlEvents.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/player/Player.h"
#include "services/EffectManager.h"

#include <fmt/format.h>

#include <algorithm>

ENGINE_REGISTER_COMPONENT_AS(forcerun::DebugOption, "DebugOption")

namespace forcerun {

namespace {

/// The main game scene's index in the scene list.
constexpr int kMainGameSceneIndex = 1;
// What one "+exp" button adds: enough to see a level change within a few presses.
constexpr int kDebugExperience = 5;

void SetActive(engine::SceneObject* object, bool active) {
    if (object != nullptr)
        object->SetActive(active);
}

template <class T>
engine::SceneObject* ObjectOf(T* component) {
    return component != nullptr ? &component->GetSceneObject() : nullptr;
}

/// The save record, when the save service is there (it lives from start-up on). Looked up
/// once it exists, not searched for every frame the open menu asks.
SaveData* Record() {
    static engine::Ref<SaveDataManager> s_Manager;
    if (s_Manager.Get() == nullptr)
        s_Manager.Reset(engine::FindFirstObjectOfType<SaveDataManager>());
    SaveDataManager* manager = s_Manager.Get();
    return manager != nullptr ? &manager->SaveData() : nullptr;
}

}  // namespace

void DebugOption::OnStart() {
    Build();
}

void DebugOption::OnEnable() {
    if (!m_SdlListener.IsValid())
        m_SdlListener = engine::SdlEvents().Add([this](const SDL_Event& e) { HandleEvent(e); });
}

void DebugOption::OnDisable() {
    if (m_SdlListener.IsValid()) {
        engine::SdlEvents().Remove(m_SdlListener);
        m_SdlListener = {};
    }
}

void DebugOption::HandleEvent(const SDL_Event& event) {
    // F1 on a desktop keyboard does what the corner button does; held keys do not repeat it.
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.sym == SDLK_F1 && m_Built)
        OnClickDebugMenuButton();
}

void DebugOption::Build() {
    if (m_Built)
        return;
    DebugMenu* menu = DebugMenu::Instance();
    if (menu == nullptr)
        return;  // Instance has said so
    // A second copy of the menu is on its way out (its DebugMenu lost the slot): building
    // would add its entries to the live menu a second time.
    if (const DebugMenu* own = GetComponent<DebugMenu>(); own != nullptr && own != menu)
        return;
    m_Built = true;

    menu->BeginHorizontalLayoutGroup();
    m_MenuButton = menu->AddButton("Debug Menu", [this] { OnClickDebugMenuButton(); });
    if (engine::SceneObject* buttonObject = ObjectOf(m_MenuButton.Get())) {
        m_MenuButtonGroup = buttonObject->GetComponent<engine::CanvasGroup>();
        if (m_MenuButtonGroup.Get() == nullptr)
            m_MenuButtonGroup = buttonObject->AddComponent<engine::CanvasGroup>();
    }
    m_HideDebugMenuSpace = menu->AddSpace();
    // Hidden, the button is still there to be clicked: a clean screen for captures.
    m_HideDebugMenuToggle = menu->AddToggle(
        "Hide menu button",
        [this] {
            const engine::CanvasGroup* group = m_MenuButtonGroup.Get();
            return group != nullptr && group->Alpha() <= 0.0f;
        },
        [this](bool hide) {
            if (engine::CanvasGroup* group = m_MenuButtonGroup.Get())
                group->SetAlpha(hide ? 0.0f : 1.0f);
        });
    SetActive(ObjectOf(m_HideDebugMenuToggle.Get()), false);
    menu->EndLayoutGroup();

    engine::VerticalLayoutGroup* content = menu->BeginVerticalLayoutGroup();
    BuildEntries(*menu);
    // Only when the group was made: ending an absent group would climb past the top.
    if (content != nullptr) {
        menu->EndLayoutGroup();
        m_Content = &content->GetSceneObject();
        m_Content->SetActive(false);
    }
}

void DebugOption::BuildEntries(DebugMenu& menu) {
    menu.AddButton("Reload scene (Experimental)", [this] { OnClickReloadSceneButton(); });

    // Time runs slower or faster for everything that reads the scaled clock; 0 freezes play.
    menu.AddFloatSlider(
        "Time scale", [] { return engine::Time::TimeScale(); }, [](float s) { engine::Time::SetTimeScale(s); },
        0.0f, 4.0f);

    // The movement values are read every frame by the mover, so a change shows at once. The
    // course was laid with the speed of its load: a new speed lays longer or shorter courses
    // from the next load on.
    if (PlayerParam* param = m_PlayerParam.get()) {
        menu.AddFloatSlider(
            "Move speed", [param] { return param->MoveSpeed(); }, [param](float v) { param->SetMoveSpeed(v); },
            0.0f, 40.0f);
        menu.AddFloatSlider(
            "Seconds to max speed", [param] { return param->MaxSpeedDuration(); },
            [param](float v) { param->SetMaxSpeedDuration(v); }, 0.0f, 5.0f);
        // Drag (reference units, the screen 720 wide) a world unit sideways: less steers sharper.
        menu.AddFloatSlider(
            "Steering units per unit", [param] { return param->MoveXSwipeDistance(); },
            [param](float v) { param->SetMoveXSwipeDistance(v); }, 1.0f, 120.0f);
    } else {
        engine::Log::Warning("DebugOption '{}' has no m_PlayerParam: the movement entries are left out",
                             GetSceneObject().Path());
    }

    // The stage the next load plays: the save record's id (below 2 reads as 1), in memory only,
    // so a jump never overwrites the player's progress file.
    menu.BeginHorizontalLayoutGroup();
    menu.AddIntSlider(
        "Stage",
        [] {
            const SaveData* record = Record();
            return record != nullptr ? std::max(record->stage_id, 1) : 1;
        },
        [](int id) {
            if (SaveData* record = Record())
                record->stage_id = id;
        },
        1, LastStageId());
    menu.AddButton("Play stage", [this] { OnClickJumpToStageButton(); });
    menu.EndLayoutGroup();

    menu.AddToggle(
        "Show frame time",
        [this] {
            const engine::SceneObject* readout = m_FrameTime.Get();
            return readout != nullptr && readout->ActiveSelf();
        },
        [this](bool show) { SetActive(m_FrameTime.Get(), show); });
    AddRenderScaleEntries(menu);

    // The shared gate parameters: every live hint follows the switch through its change event.
    if (GimmickParam* gimmicks = m_GimmickParam.get()) {
        menu.AddToggle(
            "Gate hints", [gimmicks] { return gimmicks->IsDispHint(); },
            [gimmicks](bool show) { gimmicks->SetIsDispHint(show); });
    } else {
        engine::Log::Warning("DebugOption '{}' has no m_GimmickParam: the gate hint entry is left out",
                             GetSceneObject().Path());
    }

    // Experience as an item of that force gives it, through the character's own growth rules, so
    // levels, models, the stage colour and the boss all follow. Nothing happens without a character.
    menu.BeginGridLayoutGroup();
    for (const GameDefine::ForceType type :
         {GameDefine::ForceType::Fire, GameDefine::ForceType::Dark, GameDefine::ForceType::Fairy,
          GameDefine::ForceType::Poison, GameDefine::ForceType::Robot, GameDefine::ForceType::Monster}) {
        menu.AddButton(fmt::format("+{} {}", kDebugExperience, engine::EnumToString(type)), [type] {
            if (Player* player = Player::Instance())
                if (ForceExperiencePoint* exp = player->Exp())
                    exp->Grow(type, kDebugExperience);
        });
    }
    menu.EndLayoutGroup();

    // The built-in player, made on first use and kept across scenes; off leaves it idle (its
    // fingers lifted). The policy applies from the next stage's plan: 0 best, 1 worst, 2 random.
    menu.AddToggle(
        "Autoplay",
        [] {
            const AutoPlayer* bot = AutoPlayer::Find();
            return bot != nullptr && bot->IsEnabled();
        },
        [this](bool on) {
            if (on) {
                if (AutoPlayer* bot = AutoPlayer::Install(m_AutoPlayPolicy))
                    bot->SetEnabled(true);
            } else if (AutoPlayer* bot = AutoPlayer::Find()) {
                bot->SetEnabled(false);
            }
        });
    menu.AddIntSlider(
        "Autoplay 0 best 1 worst 2 random",
        [this] {
            const AutoPlayer* bot = AutoPlayer::Find();
            return static_cast<int>(bot != nullptr ? bot->GetPolicy() : m_AutoPlayPolicy);
        },
        [this](int policy) {
            m_AutoPlayPolicy = static_cast<AutoPlayer::Policy>(std::clamp(policy, 0, 2));
            if (AutoPlayer* bot = AutoPlayer::Find())
                bot->SetPolicy(m_AutoPlayPolicy);
        },
        0, 2);

    // Last, as it grows long: every object and parameter asset, their fields edited live.
    DebugObjectBrowser* browser = GetComponent<DebugObjectBrowser>();
    if (browser == nullptr)
        browser = GetSceneObject().AddComponent<DebugObjectBrowser>();
    browser->Build(menu);
}

void DebugOption::OnClickDebugMenuButton() {
    DebugMenu* menu = DebugMenu::Instance();
    if (menu == nullptr)
        return;
    const bool open = menu->ToggleOpen();
    SetActive(ObjectOf(m_HideDebugMenuSpace.Get()), !open);
    SetActive(ObjectOf(m_HideDebugMenuToggle.Get()), open);
    SetActive(m_Content.Get(), open);
}

void DebugOption::OnClickReloadSceneButton() {
    if (EffectManager* effects = EffectManager::Instance())
        effects->Clear();
    if (engine::World* world = engine::World::Current())
        world->RequestSceneLoad(world->ActiveScene().Name());
}

void DebugOption::OnClickJumpToStageButton() {
    if (EffectManager* effects = EffectManager::Instance())
        effects->Clear();
    if (engine::World* world = engine::World::Current())
        world->RequestSceneLoad(kMainGameSceneIndex);
}

int DebugOption::LastStageId() {
    int last = 2;
    if (engine::FindFirstObjectOfType<TimeTable>() != nullptr)
        for (const TimeTable::Data& data : TimeTable::Instance()->GetTable().Elements)
            last = std::max(last, data.StageId);
    return last;
}

}  // namespace forcerun

#pragma once
// The game's own debug menu, built on DebugMenu when this component starts: the "Debug Menu"
// button in the corner (F1 does the same), and behind it the entries a designer tunes while
// playing. Each entry binds the real value through a getter and a setter.

#include "debug_menu/DebugMenu.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/gimmicks/GimmickParam.h"
#include "game/player/PlayerParam.h"

#include <SDL.h>

#include <memory>

namespace forcerun {

class DebugOption : public engine::Component {
public:
    /// Opens or closes the menu; the spacer shows while closed, the hide toggle and the
    /// entries while open.
    void OnClickDebugMenuButton();
    /// Clears the pooled effects, then loads the active scene again.
    void OnClickReloadSceneButton();
    /// Loads the main game scene, which plays the save record's stage.
    void OnClickJumpToStageButton();

    engine::SceneObject* Content() const { return m_Content.Get(); }
    engine::SceneObject* FrameTimeObject() const { return m_FrameTime.Get(); }
    engine::LayoutElement* HideDebugMenuSpace() const { return m_HideDebugMenuSpace.Get(); }
    DebugToggle* HideDebugMenuToggle() const { return m_HideDebugMenuToggle.Get(); }
    engine::CanvasGroup* MenuButtonGroup() const { return m_MenuButtonGroup.Get(); }
    DebugButton* MenuButton() const { return m_MenuButton.Get(); }

    /// Builds the menu now (OnStart does it once); for tools and tests.
    void Build();

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_PlayerParam", m_PlayerParam);
        v("m_GimmickParam", m_GimmickParam);
        v("m_FrameTime", m_FrameTime);
    }

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void BuildEntries(DebugMenu& menu);
    void HandleEvent(const SDL_Event& event);
    /// Highest stage id of the time table; 2 while it is not loaded (the game's two stages).
    static int LastStageId();

    engine::Ref<engine::LayoutElement> m_HideDebugMenuSpace;
    engine::Ref<DebugToggle> m_HideDebugMenuToggle;
    engine::Ref<engine::SceneObject> m_Content;
    engine::Ref<engine::CanvasGroup> m_MenuButtonGroup;
    engine::Ref<DebugButton> m_MenuButton;
    /// The parameters the movement entries change: the game's shared asset, not a copy.
    std::shared_ptr<PlayerParam> m_PlayerParam;
    std::shared_ptr<GimmickParam> m_GimmickParam;
    /// The frame-time readout, an object of the menu's scene data that the entry shows.
    engine::Ref<engine::SceneObject> m_FrameTime;
    bool m_Built = false;
    engine::EventToken m_SdlListener;
    /// The built-in player's policy for when the toggle makes it.
    AutoPlayer::Policy m_AutoPlayPolicy = AutoPlayer::Policy::Best;
};

}  // namespace forcerun
